/*
 * Builds ICU collators for the two name orders and turns names into byte keys. The factories
 * choose the strength, MakeCollator finds a usable locale, and SortKey converts a name to Unicode
 * and asks the collator for its key. Callers can then compare keys as plain strings, without
 * calling ICU again. Keys are comparable only when they come from the same collation.
 */
#include "book/Collation.h"

#include "book/Windows1252.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <stdexcept>
#include <vector>

struct NameCollation::Impl {
    std::unique_ptr<icu::Collator> collator;
};

namespace {

icu::Locale LocaleFor(const std::string& name) {
    const std::string chosen = name.empty() ? DefaultCollationLocale() : name;
    return icu::Locale::createFromName(chosen.c_str());
}

std::unique_ptr<icu::Collator> MakeCollator(const std::string& locale,
                                            icu::Collator::ECollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(LocaleFor(locale), status));
    if (U_FAILURE(status) || !collator) {
        // ICU calls do nothing when handed a failed status, so it is cleared before the root
        // locale is tried.
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !collator) {
            throw std::runtime_error("ICU collation unavailable");
        }
    }
    collator->setStrength(strength);
    // Lower case before upper case when case is the only difference.
    status = U_ZERO_ERROR;
    collator->setAttribute(UCOL_CASE_FIRST, UCOL_LOWER_FIRST, status);
    return collator;
}

} // namespace

std::string DefaultCollationLocale() {
    const char* name = icu::Locale::getDefault().getName();
    const std::string locale = name ? name : "";
    // The C and POSIX locales carry no collation of their own: use the root collation.
    if (locale.empty() || locale == "c" || locale == "C" || locale.rfind("en_US_POSIX", 0) == 0) {
        return "root";
    }
    return locale;
}

NameCollation::NameCollation(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NameCollation::NameCollation(NameCollation&&) noexcept = default;
NameCollation& NameCollation::operator=(NameCollation&&) noexcept = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
NameCollation::~NameCollation() = default;

NameCollation NameCollation::ForCatalogue(const std::string& locale) {
    // Secondary strength: accents count, case does not.
    auto impl = std::make_unique<Impl>();
    impl->collator = MakeCollator(locale, icu::Collator::SECONDARY);
    return NameCollation(std::move(impl));
}

NameCollation NameCollation::ForBook(const std::string& locale) {
    auto impl = std::make_unique<Impl>();
    // Tertiary strength lets case separate names that are otherwise equal, which is where the
    // lower-case-first setting takes effect.
    impl->collator = MakeCollator(locale, icu::Collator::TERTIARY);
    return NameCollation(std::move(impl));
}

// Must not be called on a moved-from collation, whose impl_ is null.
std::string NameCollation::SortKey(std::string_view name) const {
    const std::string utf8 = Windows1252ToUtf8(name);
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::vector<uint8_t> key(64);
    int32_t length = impl_->collator->getSortKey(text, key.data(), static_cast<int32_t>(key.size()));
    // getSortKey returns the length it needs even when the buffer is too small. A result of 90
    // does not fit the first 64 bytes, so the buffer grows to 90 and the key is made again.
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        length = impl_->collator->getSortKey(text, key.data(), length);
    }
    // The key ends with a NUL byte, which compares below every other byte: drop it.
    if (length > 0) {
        --length;
    }
    return std::string(reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(length));
}
