// Saving into folders set up as users set them up, or as another user might set them up against them:
// write-protected files, links, links planted to make a save write elsewhere, a folder shared by a
// group, hard links, extended attributes, a folder that takes no new file, and files that are no
// regular ones. The ordinary users' runs happen in child processes that give up root's rights.
#include "TestFiles.h"
#include "tests/fault/ChildProcess.h"
#include "tests/fault/FaultBook.h"

#include "book/DataFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const BookFiles kDamagedBook = {kOldBook.ingredients + "Rhum\tx\t", kOldBook.cocktails + "Mojito\t1\t9"};

struct stat StatusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path << ": " << std::strerror(errno);
    return status;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::vector<std::string> kJustTheDataFiles = {"cocktails.txt", "ingredients.txt"};

class FolderSetup : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/calvora-setup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
        root_ = pattern;
        // Ordinary users must be able to reach the folders below.
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
        folder_ = MakeFolder("livre", kNobody.uid, kNobody.gid, 0755);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A folder under the test's root, given to a user, with these permission bits.
    fs::path MakeFolder(const std::string& name, uid_t uid, gid_t gid, mode_t mode) {
        const fs::path folder = root_ / name;
        fs::create_directories(folder);
        GiveTo(folder, uid, gid);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        return folder;
    }
    // Writes a file, given to a user, with these permission bits.
    static void MakeFile(const fs::path& path, const std::string& bytes, uid_t uid, gid_t gid, mode_t mode) {
        WriteBytes(path, bytes);
        GiveTo(path, uid, gid);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    }
    void MakeBook(const fs::path& folder, const BookFiles& files, uid_t uid, gid_t gid, mode_t mode) {
        MakeFile(folder / kIngredientsFile, files.ingredients, uid, gid, mode);
        MakeFile(folder / kCocktailsFile, files.cocktails, uid, gid, mode);
    }

    fs::path root_;
    fs::path folder_;
};

#define SKIP_WHEN_REFUSED(run)                                                                               \
    if (!(run).refused.empty()) {                                                                            \
        GTEST_SKIP() << "cannot run as an ordinary user: " << (run).refused;                                 \
    }

// A file that the user may not write is reported with the system's reason and left exactly as it is;
// the other file is not written either, so that the book never names an ingredient that is not saved.
TEST_F(FolderSetup, WriteProtectedFileIsReportedAndLeftAsItIs) {
    MakeFile(folder_ / kIngredientsFile, kOldBook.ingredients, kNobody.uid, kNobody.gid, 0444);
    MakeFile(folder_ / kCocktailsFile, kOldBook.cocktails, kNobody.uid, kNobody.gid, 0644);
    const ChildRun run = RunInChild(kNobody, 30, [&] { return LoadChangeSave(folder_); });
    SKIP_WHEN_REFUSED(run);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(Contains(
        run.output, "Des fichiers n'ont pas pu être sauvegardés :\n- ingredients.txt : impossible "
                    "d'ouvrir le fichier en écriture : accès refusé (Permission denied)\n- cocktails.txt : "
                    "rien n'a été enregistré, car ingredients.txt ne peut pas l'être"))
        << run.output;
    EXPECT_EQ(ReadBook(folder_), kOldBook);
    EXPECT_EQ(StatusOf(folder_ / kIngredientsFile).st_mode & 07777, 0444u);
    EXPECT_EQ(FolderEntries(folder_), kJustTheDataFiles);
}

// Data files that are links are written where the links lead, and the links stay: a relative link, a
// chain of two, a link to a file that does not exist yet. A backup name that is a link, whether it leads
// to a file or nowhere, is skipped: the backup takes the next free name in the book's folder, and
// nothing is created where a link leads.
TEST_F(FolderSetup, LinkedDataFilesAreWrittenWhereTheyLead) {
    const fs::path synced = MakeFolder("livre/synchro", kNobody.uid, kNobody.gid, 0755);
    const fs::path elsewhere = MakeFolder("ailleurs", kNobody.uid, kNobody.gid, 0755);
    const fs::path outside = MakeFolder("dehors", kNobody.uid, kNobody.gid, 0755);
    MakeFile(synced / "ingredients.txt", kDamagedBook.ingredients, kNobody.uid, kNobody.gid, 0640);
    MakeFile(elsewhere / "livre.txt", kOldBook.cocktails, kNobody.uid, kNobody.gid, 0644);
    MakeFile(outside / "precieux.txt", "ne pas toucher", kNobody.uid, kNobody.gid, 0644);
    fs::create_symlink("synchro/ingredients.txt", folder_ / kIngredientsFile);
    fs::create_symlink(root_ / "chaine", folder_ / kCocktailsFile);
    fs::create_symlink("ailleurs/livre.txt", root_ / "chaine");
    fs::create_symlink(outside / "precieux.txt", folder_ / "ingredients.txt.bak");
    fs::create_symlink("synchro/copie.txt", folder_ / "ingredients.txt.bak.1");
    const auto outsideBefore = Snapshot(outside);

    const ChildRun run = RunInChild(kNobody, 30, [&] { return LoadChangeSave(folder_); });
    SKIP_WHEN_REFUSED(run);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(run.output.ends_with("sera gardé dans ingredients.txt.bak.2.\nsauvegarde : ")) << run.output;
    const BookFiles expected = Changed(BookFiles{kDamagedBook.ingredients, kOldBook.cocktails});
    EXPECT_EQ(ReadBytes(synced / "ingredients.txt"), expected.ingredients);
    EXPECT_EQ(ReadBytes(elsewhere / "livre.txt"), expected.cocktails);
    EXPECT_EQ(StatusOf(synced / "ingredients.txt").st_mode & 07777, 0640u);
    EXPECT_EQ(fs::read_symlink(folder_ / kIngredientsFile), "synchro/ingredients.txt");
    EXPECT_EQ(fs::read_symlink(folder_ / kCocktailsFile), root_ / "chaine");
    EXPECT_EQ(fs::read_symlink(root_ / "chaine"), "ailleurs/livre.txt");
    EXPECT_EQ(ReadBytes(folder_ / "ingredients.txt.bak.2"), kDamagedBook.ingredients);
    EXPECT_EQ(StatusOf(folder_ / "ingredients.txt.bak.2").st_mode & 07777, 0640u);
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    EXPECT_EQ(FolderEntries(synced), (std::vector<std::string>{"ingredients.txt"}));
    EXPECT_EQ(FolderEntries(elsewhere), (std::vector<std::string>{"livre.txt"}));
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"cocktails.txt", "ingredients.txt", "ingredients.txt.bak",
                                        "ingredients.txt.bak.1", "ingredients.txt.bak.2", "synchro"}));
}

// A link whose target does not exist yet creates it; a loop of links is reported and stops the whole
// save; a link that another user left in a folder everyone may write (sticky, as /tmp) is not followed.
TEST_F(FolderSetup, LinksThatLeadNowhereLoopOrBelongToAnotherUser) {
    const fs::path created = MakeFolder("livre/nouveau", kNobody.uid, kNobody.gid, 0755);
    fs::create_symlink("nouveau/ingredients.txt", folder_ / kIngredientsFile);
    const ChildRun run = RunInChild(kNobody, 30, [&] { return LoadChangeSave(folder_); });
    SKIP_WHEN_REFUSED(run);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.output, "chargement : \nsauvegarde : ");
    EXPECT_EQ(ReadBytes(created / "ingredients.txt"), "Rhum\t1\t");
    EXPECT_EQ(fs::read_symlink(folder_ / kIngredientsFile), "nouveau/ingredients.txt");

    fs::remove(folder_ / kCocktailsFile);
    fs::create_symlink("cocktails.txt", folder_ / kCocktailsFile);
    const ChildRun loop = RunInChild(kNobody, 30, [&] { return LoadChangeSave(folder_); });
    ASSERT_TRUE(loop.exited) << loop.output;
    EXPECT_TRUE(Contains(loop.output,
                         "- cocktails.txt : impossible de suivre le lien symbolique : trop de liens "
                         "symboliques"))
        << loop.output;
    EXPECT_EQ(ReadBytes(created / "ingredients.txt"), "Rhum\t1\t");
    EXPECT_EQ(fs::read_symlink(folder_ / kCocktailsFile), "cocktails.txt");

    const fs::path shared = MakeFolder("partage", 0, 0, 01777);
    const fs::path victim = MakeFolder("victime", kNobody.uid, kNobody.gid, 0755);
    MakeFile(victim / "notes.txt", "mes notes", kNobody.uid, kNobody.gid, 0644);
    fs::create_symlink(victim / "notes.txt", shared / kIngredientsFile);
    GiveTo(shared / kIngredientsFile, kOtherUser.uid, kOtherUser.gid);
    const ChildRun planted = RunInChild(kNobody, 30, [&] { return LoadChangeSave(shared); });
    ASSERT_TRUE(planted.exited) << planted.output;
    EXPECT_TRUE(Contains(planted.output,
                         "- ingredients.txt : le lien symbolique ingredients.txt appartient à un autre "
                         "utilisateur dans un dossier que d'autres peuvent modifier : il n'est pas suivi\n"))
        << planted.output;
    EXPECT_EQ(ReadBytes(victim / "notes.txt"), "mes notes");
    EXPECT_EQ(FolderEntries(shared), (std::vector<std::string>{kIngredientsFile}));
}

// Links planted at every name that saves of this program ever wrote through (the fixed names of older
// versions, and the random names of this one, guessed) change no file they lead to, and stay as they
// are; the save still writes both files and their backups.
TEST_F(FolderSetup, PlantedLinksChangeNoOutsideFile) {
    ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
    const fs::path outside = MakeFolder("dehors", kNobody.uid, kNobody.gid, 0755);
    MakeFile(outside / "these.txt", "ma thèse", kNobody.uid, kNobody.gid, 0600);
    MakeFile(outside / "notes.txt", "mes notes", kNobody.uid, kNobody.gid, 0644);
    MakeBook(folder_, kDamagedBook, kNobody.uid, kNobody.gid, 0644);
    const std::vector<std::pair<std::string, std::string>> planted = {
        {"ingredients.txt.tmp", "these.txt"},         {"cocktails.txt.tmp", "these.txt"},
        {"ingredients.txt.bak.tmp", "notes.txt"},     {"cocktails.txt.bak.tmp", "notes.txt"},
        {".ingredients.txt.AAAAAA", "these.txt"},     {".cocktails.txt.AAAAAA.ready", "notes.txt"},
        {".ingredients.txt.bak.AAAAAA", "notes.txt"}, {".cocktails.txt.bak.AAAAAA", "absent.txt"},
    };
    for (const auto& [name, target] : planted) {
        fs::create_symlink(outside / target, folder_ / name);
        GiveTo(folder_ / name, kOtherUser.uid, kOtherUser.gid);
    }
    const auto outsideBefore = Snapshot(outside);
    // Every other temporary name the save draws is the guessed one.
    SaveSeams seams;
    int drawn = 0;
    seams.suffix = [&drawn] { return drawn++ % 2 == 0 ? std::string("AAAAAA") : RandomSuffix(); };

    const ChildRun run = RunInChild(kNobody, 30, [&] { return LoadChangeSave(folder_, seams); });
    SKIP_WHEN_REFUSED(run);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(run.output.ends_with("\nsauvegarde : ")) << run.output;
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    for (const auto& [name, target] : planted) {
        EXPECT_EQ(fs::read_symlink(folder_ / name), outside / target) << name;
    }
    EXPECT_EQ(ReadBook(folder_), Changed(kDamagedBook));
    EXPECT_EQ(ReadBytes(folder_ / "ingredients.txt.bak"), kDamagedBook.ingredients);
    EXPECT_EQ(ReadBytes(folder_ / "cocktails.txt.bak"), kDamagedBook.cocktails);
    EXPECT_EQ(FolderEntries(folder_).size(), planted.size() + 4);
}

// A folder shared by a group (owned by root, the group "users"): each member's save keeps the files'
// owner, group and permission bits, so that the other member can still load and save.
TEST_F(FolderSetup, GroupSharedFolderStaysSharedForEveryMember) {
    const TestUser first{kNobody.uid, kNobody.gid, {kUsersGroup}};
    const TestUser second{kOtherUser.uid, kOtherUser.gid, {kUsersGroup}};
    const fs::path shared = MakeFolder("commun", 0, kUsersGroup, 02770);
    MakeFile(shared / kIngredientsFile, kOldBook.ingredients, 0, kUsersGroup, 0660);
    MakeFile(shared / kCocktailsFile, kOldBook.cocktails, first.uid, kUsersGroup, 0660);
    const auto expectShared = [&] {
        for (const auto& [name, owner] :
             {std::pair{kIngredientsFile, uid_t{0}}, {kCocktailsFile, first.uid}}) {
            const struct stat status = StatusOf(shared / name);
            EXPECT_EQ(status.st_uid, owner) << name;
            EXPECT_EQ(status.st_gid, kUsersGroup) << name;
            EXPECT_EQ(status.st_mode & 07777, 0660u) << name;
        }
        EXPECT_EQ(FolderEntries(shared), kJustTheDataFiles);
    };

    BookFiles expected = kOldBook;
    for (const TestUser& member : {first, second, first}) {
        SCOPED_TRACE(member.uid);
        const ChildRun run = RunInChild(member, 30, [&] { return LoadChangeSave(shared); });
        SKIP_WHEN_REFUSED(run);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.output, "chargement : \nsauvegarde : ");
        expected = Changed(expected);
        EXPECT_EQ(ReadBook(shared), expected);
        expectShared();
    }
}

// A file with a second hard link is rewritten in place, so that both names keep the same bytes; a
// failed rewrite puts the old bytes back under both.
TEST_F(FolderSetup, HardLinkedFileKeepsBothNamesInStep) {
    WriteBook(folder_, kOldBook);
    fs::create_hard_link(folder_ / kIngredientsFile, root_ / "copie-ingredients.txt");
    const ino_t inode = StatusOf(folder_ / kIngredientsFile).st_ino;

    // First a write that fails half-way, as on a full disk.
    const std::string target = (folder_ / kIngredientsFile).string();
    SaveSeams failing;
    failing.write = [&target](int fd, std::string_view bytes) {
        char path[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
        if (length < 0 || std::string(path, static_cast<std::size_t>(length)) != target) {
            return WriteAll(fd, bytes);
        }
        WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        return ENOSPC;
    };
    const std::string refused = LoadChangeSave(folder_, failing);
    EXPECT_TRUE(
        Contains(refused, "- ingredients.txt : impossible de réécrire le fichier : le disque est plein"))
        << refused;
    EXPECT_TRUE(Contains(refused, "L'ancien contenu de ces fichiers est resté intact.")) << refused;
    EXPECT_EQ(ReadBytes(folder_ / kIngredientsFile), kOldBook.ingredients);
    EXPECT_EQ(ReadBytes(root_ / "copie-ingredients.txt"), kOldBook.ingredients);

    WriteBook(folder_, kOldBook);
    const ino_t cocktailsInode = StatusOf(folder_ / kCocktailsFile).st_ino;
    EXPECT_EQ(LoadChangeSave(folder_), "chargement : \nsauvegarde : ");
    const BookFiles expected = Changed(kOldBook);
    EXPECT_EQ(ReadBook(folder_), expected);
    EXPECT_EQ(ReadBytes(root_ / "copie-ingredients.txt"), expected.ingredients);
    EXPECT_EQ(StatusOf(folder_ / kIngredientsFile).st_ino, inode);
    EXPECT_EQ(StatusOf(folder_ / kIngredientsFile).st_nlink, 2u);
    // A file of one name is replaced as usual.
    EXPECT_NE(StatusOf(folder_ / kCocktailsFile).st_ino, cocktailsInode);
    EXPECT_EQ(FolderEntries(folder_), kJustTheDataFiles);
}

// The extended attributes of a replaced file survive: a user.* attribute and an access control list;
// and so does its owner when the process may give it back (root here).
TEST_F(FolderSetup, ExtendedAttributesAndOwnerSurviveTheReplacement) {
    WriteBook(folder_, kOldBook);
    const fs::path file = folder_ / kIngredientsFile;
    GiveTo(file, kNobody.uid, kUsersGroup);
    const std::string comment = "carnet de Lucie";
    if (::setxattr(file.c_str(), "user.commentaire", comment.data(), comment.size(), 0) != 0) {
        GTEST_SKIP() << "no user.* attributes on " << root_ << ": " << std::strerror(errno);
    }
    // The system's form of an access list: version 2, then (tag, permissions, id) entries in tag order:
    // the owner rw, user 64999 r, the group r, the mask r, others nothing.
    std::string acl;
    const auto add32 = [&acl](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
        add32(static_cast<uint32_t>(tag) | (static_cast<uint32_t>(permissions) << 16));
        add32(id);
    };
    add32(2);
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 4, kOtherUser.uid);
    entry(0x04, 4, 0xFFFFFFFF);
    entry(0x10, 4, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    const bool withAcl = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const auto value = [&file](const char* name) {
        std::string bytes(256, '\0');
        const ssize_t size = ::getxattr(file.c_str(), name, bytes.data(), bytes.size());
        bytes.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        return bytes;
    };
    const std::string aclBefore = value("system.posix_acl_access");
    const struct stat before = StatusOf(file);

    EXPECT_EQ(LoadChangeSave(folder_), "chargement : \nsauvegarde : ");
    EXPECT_EQ(ReadBook(folder_), Changed(kOldBook));
    const struct stat after = StatusOf(file);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was rewritten, not replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, kNobody.uid);
    EXPECT_EQ(after.st_gid, kUsersGroup);
    EXPECT_EQ(value("user.commentaire"), comment);
    if (withAcl) {
        EXPECT_EQ(value("system.posix_acl_access"), aclBefore);
    } else {
        ADD_FAILURE() << "no access control lists on " << root_ << ": " << std::strerror(errno);
    }
}

// A folder that takes no new file (0555, owned by root) with files the user may write: the files are
// rewritten in place.
TEST_F(FolderSetup, FolderThatTakesNoNewFileIsSavedInPlace) {
    MakeBook(folder_, kOldBook, kNobody.uid, kNobody.gid, 0644);
    GiveTo(folder_, 0, 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    const ino_t inode = StatusOf(folder_ / kIngredientsFile).st_ino;
    const ChildRun run = RunInChild(kNobody, 30, [&] { return LoadChangeSave(folder_); });
    SKIP_WHEN_REFUSED(run);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.output, "chargement : \nsauvegarde : ");
    EXPECT_EQ(ReadBook(folder_), Changed(kOldBook));
    EXPECT_EQ(StatusOf(folder_ / kIngredientsFile).st_ino, inode);
    EXPECT_EQ(FolderEntries(folder_), kJustTheDataFiles);
}

// A rewrite in place in a folder that takes no new file keeps its copies and its journal in the user's
// own state folder. Killed while making the copies: the next start removes them. Killed in the middle
// of the rewrite: the next start writes the new bytes again and keeps the old ones there, under a name
// its message gives.
TEST_F(FolderSetup, KillDuringARewriteInAFolderThatTakesNoNewFileIsFinishedAtStartUp) {
    MakeBook(folder_, kOldBook, kNobody.uid, kNobody.gid, 0644);
    GiveTo(folder_, 0, 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    const fs::path state = MakeFolder("etat", kNobody.uid, kNobody.gid, 0700);
    const auto loadAsUser = [&] {
        return RunInChild(kNobody, 30, [&] {
            ::setenv("XDG_STATE_HOME", state.c_str(), 1);
            DataFolder data(folder_);
            IngredientCatalogue catalogue(kTestLocale);
            CocktailBook book(kTestLocale);
            return DescribeLoadProblems(data.Load(catalogue, book));
        });
    };

    // Killed while the copies were being made, before the journal: nothing changed, and the next start
    // removes the copies left in the state folder without a word.
    SaveSeams early;
    int drawn = 0;
    early.suffix = [&drawn] {
        if (++drawn == 7) {
            ::raise(SIGKILL);
        }
        return RandomSuffix();
    };
    const ChildRun cut = RunInChild(kNobody, 30, [&] {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        return LoadChangeSave(folder_, early);
    });
    SKIP_WHEN_REFUSED(cut);
    ASSERT_EQ(cut.signal, SIGKILL) << cut.output;
    ASSERT_EQ(FolderEntries(state / "calvora").size(), 2u);
    EXPECT_EQ(ReadBook(folder_), kOldBook);
    const ChildRun clean = loadAsUser();
    ASSERT_TRUE(clean.exited) << clean.output;
    EXPECT_EQ(clean.output, "");
    EXPECT_TRUE(FolderEntries(state / "calvora").empty());

    const std::string target = (folder_ / kIngredientsFile).string();
    SaveSeams seams;
    seams.write = [&target](int fd, std::string_view bytes) {
        char path[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
        if (length < 0 || std::string(path, static_cast<std::size_t>(length)) != target) {
            return WriteAll(fd, bytes);
        }
        WriteAll(fd, bytes.substr(0, bytes.size() - 3));
        ::fsync(fd);
        ::raise(SIGKILL);
        return 0;
    };
    const ChildRun run = RunInChild(kNobody, 30, [&] {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        return LoadChangeSave(folder_, seams);
    });
    SKIP_WHEN_REFUSED(run);
    ASSERT_EQ(run.signal, SIGKILL) << run.output;
    const BookFiles expected = Changed(kOldBook);
    ASSERT_NE(ReadBytes(folder_ / kIngredientsFile), kOldBook.ingredients);
    ASSERT_NE(ReadBytes(folder_ / kIngredientsFile), expected.ingredients);

    const ChildRun next = loadAsUser();
    ASSERT_TRUE(next.exited) << next.output;
    const std::string kept = (state / "calvora" / "ingredients.txt.bak").string();
    EXPECT_TRUE(
        Contains(next.output, "- ingredients.txt : un enregistrement interrompu pendant la réécriture de "
                              "ce fichier a été terminé au démarrage : c'est la version enregistrée qui a "
                              "été chargée ; l'ancien contenu est gardé dans " +
                                  kept + "\n"))
        << next.output;
    EXPECT_EQ(ReadBook(folder_), expected);
    EXPECT_EQ(ReadBytes(kept), kOldBook.ingredients);
    EXPECT_EQ(ReadBytes(state / "calvora" / "cocktails.txt.bak"), kOldBook.cocktails);
    EXPECT_EQ(FolderEntries(state / "calvora"),
              (std::vector<std::string>{"cocktails.txt.bak", "ingredients.txt.bak"}));
    EXPECT_EQ(FolderEntries(folder_), kJustTheDataFiles);
}

// A named pipe, a device and a file too large to read are refused at once, without waiting for a
// writer or reading without end, and no save replaces them. The run stops after 20 seconds at most.
TEST_F(FolderSetup, PipesDevicesAndHugeFilesAreRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((folder_ / kIngredientsFile).c_str(), 0644), 0) << std::strerror(errno);
    fs::create_symlink("/dev/zero", folder_ / kCocktailsFile);
    const fs::path large = MakeFolder("gros", 0, 0, 0755);
    WriteBytes(large / kIngredientsFile, "");
    fs::resize_file(large / kIngredientsFile, (std::uintmax_t{256} << 20) + 1);
    WriteBytes(large / kCocktailsFile, kOldBook.cocktails);

    const ChildRun odd = RunInChild(std::nullopt, 20, [&] { return LoadChangeSave(folder_); });
    ASSERT_TRUE(odd.exited) << (odd.signal == SIGALRM ? "the load or the save waited" : odd.output);
    for (const std::string part : {"- ingredients.txt : ce n'est pas un fichier ordinaire (c'est un tube "
                                   "nommé) : il n'a pas été lu et ne "
                                   "sera pas remplacé\n",
                                   "- cocktails.txt : ce n'est pas un fichier ordinaire (c'est un "
                                   "périphérique) : il n'a pas été lu et ne "
                                   "sera pas remplacé\n",
                                   "Des fichiers n'ont pas pu être sauvegardés :\n- ingredients.txt : ce "
                                   "n'est pas un fichier ordinaire "
                                   "(c'est un tube nommé)\n",
                                   "- cocktails.txt : lien vers /dev/zero : ce n'est pas un fichier "
                                   "ordinaire (c'est un périphérique)\n"}) {
        EXPECT_TRUE(Contains(odd.output, part)) << part << "\n" << odd.output;
    }
    EXPECT_TRUE(S_ISFIFO(StatusOf(folder_ / kIngredientsFile).st_mode));
    EXPECT_EQ(fs::read_symlink(folder_ / kCocktailsFile), "/dev/zero");

    const ChildRun huge = RunInChild(std::nullopt, 20, [&] { return LoadChangeSave(large); });
    ASSERT_TRUE(huge.exited) << (huge.signal == SIGALRM ? "the load or the save waited" : huge.output);
    EXPECT_TRUE(Contains(huge.output,
                         "- ingredients.txt : le fichier fait plus de 256 Mio, la taille la plus grande "
                         "que le programme lit : il n'a pas été lu et ne sera pas remplacé"))
        << huge.output;
    EXPECT_TRUE(Contains(huge.output,
                         "Des fichiers n'ont pas pu être sauvegardés :\n- ingredients.txt : le fichier fait "
                         "plus de 256 Mio"))
        << huge.output;
    EXPECT_EQ(fs::file_size(large / kIngredientsFile), (std::uintmax_t{256} << 20) + 1);
    EXPECT_EQ(ReadBytes(large / kCocktailsFile), kOldBook.cocktails);
}

} // namespace

namespace {

// The two kinds of folders a group shares: group-writable, and the same with the sticky bit.
const mode_t kSharedModes[] = {02770, 03770};
const TestUser kMember{kNobody.uid, kNobody.gid, {kUsersGroup}};
const TestUser kOtherMember{kOtherUser.uid, kOtherUser.gid, {kUsersGroup}};

} // namespace

// In a folder that a group shares, another member's link at a data file's name (to a private file of
// the user, or to where a file would be created) is refused with a message naming it: neither read nor
// written through, no backup of what it leads to, and no file of the save written.
TEST_F(FolderSetup, AnotherMembersLinksAreRefusedInSharedFolders) {
    const fs::path home = MakeFolder("maison", kMember.uid, kMember.gid, 0700);
    for (const mode_t mode : kSharedModes) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (dangling ? " dangling" : ""));
            const fs::path shared =
                MakeFolder("commun" + std::to_string(mode) + std::to_string(dangling), 0, kUsersGroup, mode);
            MakeFile(home / "prive.txt", "mon secret", kMember.uid, kMember.gid, 0600);
            std::error_code ignored;
            fs::remove(home / ".bash_profile", ignored);
            MakeBook(shared, kOldBook, kMember.uid, kUsersGroup, 0660);
            fs::remove(shared / kCocktailsFile);
            fs::create_symlink(home / (dangling ? ".bash_profile" : "prive.txt"), shared / kCocktailsFile);
            GiveTo(shared / kCocktailsFile, kOtherMember.uid, kOtherMember.gid);
            const auto before = Snapshot(shared);
            const auto homeBefore = Snapshot(home);

            const ChildRun run = RunInChild(kMember, 30, [&] { return LoadChangeSave(shared); });
            SKIP_WHEN_REFUSED(run);
            ASSERT_TRUE(run.exited) << run.output;
            const std::string refusal =
                "- cocktails.txt : le lien symbolique cocktails.txt appartient à un autre "
                "utilisateur dans un dossier que d'autres peuvent modifier : il n'est pas "
                "suivi";
            EXPECT_TRUE(Contains(run.output, "chargement : Les fichiers de données n'ont pas pu être lus "
                                             "entièrement :\n" +
                                                 refusal + " ; le fichier n'a pas été lu\n"))
                << run.output;
            EXPECT_TRUE(Contains(run.output,
                                 "sauvegarde : Des fichiers n'ont pas pu être sauvegardés :\n- "
                                 "ingredients.txt : rien n'a été enregistré, car cocktails.txt ne "
                                 "peut pas l'être"))
                << run.output;
            EXPECT_TRUE(Contains(run.output, refusal + "\n")) << run.output;
            EXPECT_EQ(Snapshot(shared), before);
            EXPECT_EQ(Snapshot(home), homeBefore);
        }
    }
    // A link of the user's own in the same folder is followed as everywhere.
    const fs::path shared = MakeFolder("commun-propre", 0, kUsersGroup, 02770);
    MakeFile(home / "livre.txt", kOldBook.cocktails, kMember.uid, kMember.gid, 0600);
    MakeFile(shared / kIngredientsFile, kOldBook.ingredients, kMember.uid, kUsersGroup, 0660);
    fs::create_symlink(home / "livre.txt", shared / kCocktailsFile);
    GiveTo(shared / kCocktailsFile, kMember.uid, kMember.gid);
    const ChildRun own = RunInChild(kMember, 30, [&] { return LoadChangeSave(shared); });
    ASSERT_TRUE(own.exited) << own.output;
    EXPECT_EQ(own.output, "chargement : \nsauvegarde : ");
    EXPECT_EQ(ReadBytes(home / "livre.txt"), Changed(kOldBook).cocktails);
    EXPECT_EQ(StatusOf(home / "livre.txt").st_mode & 07777, 0600u);
}

// In a folder that a group shares, names that another member planted (backup and .recovered names that
// are links, a complete-looking leftover of theirs) are never written through nor adopted: the backup
// and the recovered file take the next free names, the backup has the permission bits of the file it
// saves, the other member's leftover is named in the load message and left as it is; and no backup is
// made of a file of the other member.
TEST_F(FolderSetup, PlantedNamesInSharedFoldersAreSkippedAndLeftAlone) {
    const fs::path home = MakeFolder("maison", kMember.uid, kMember.gid, 0700);
    for (const mode_t mode : kSharedModes) {
        SCOPED_TRACE(mode);
        const fs::path shared = MakeFolder("commun" + std::to_string(mode), 0, kUsersGroup, mode);
        std::error_code ignored;
        fs::remove(home / ".bash_profile", ignored);
        fs::remove(home / ".profile", ignored);
        MakeFile(shared / kIngredientsFile, kDamagedBook.ingredients, kMember.uid, kUsersGroup, 0640);
        MakeFile(shared / kCocktailsFile, kOldBook.cocktails, kMember.uid, kUsersGroup, 0660);
        // The user's own complete leftover, newer than the book: kept as .recovered at start-up.
        const std::string newer = Changed(kOldBook).cocktails;
        MakeFile(shared / ".cocktails.txt.Ab12Cd.ready", newer, kMember.uid, kUsersGroup, 0600);
        const std::vector<std::pair<std::string, fs::path>> planted = {
            {"ingredients.txt.bak", home / ".bash_profile"},
            {"cocktails.txt.recovered", home / ".profile"},
        };
        for (const auto& [name, target] : planted) {
            fs::create_symlink(target, shared / name);
            GiveTo(shared / name, kOtherMember.uid, kOtherMember.gid);
        }
        MakeFile(shared / ".ingredients.txt.Zz99Zz.ready", "Absinthe\t1\t", kOtherMember.uid, kUsersGroup,
                 0644);

        const ChildRun run = RunInChild(kMember, 30, [&] { return LoadChangeSave(shared); });
        SKIP_WHEN_REFUSED(run);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_TRUE(Contains(run.output,
                             "- ingredients.txt : le fichier .ingredients.txt.Zz99Zz.ready, laissé par un "
                             "enregistrement, appartient à un autre utilisateur ou n'est pas un "
                             "fichier ordinaire : il est laissé tel quel\n"))
            << run.output;
        EXPECT_TRUE(Contains(run.output, "elle est gardée dans cocktails.txt.recovered.1 ")) << run.output;
        EXPECT_TRUE(Contains(run.output,
                             "l'ancien contenu sera gardé dans ingredients.txt.bak.1.\nsauvegarde : \n") ||
                    run.output.ends_with("ingredients.txt.bak.1.\nsauvegarde : "))
            << run.output;
        EXPECT_FALSE(fs::exists(home / ".bash_profile"));
        EXPECT_FALSE(fs::exists(home / ".profile"));
        EXPECT_EQ(ReadBytes(shared / "ingredients.txt.bak.1"), kDamagedBook.ingredients);
        EXPECT_EQ(StatusOf(shared / "ingredients.txt.bak.1").st_mode & 07777, 0640u);
        EXPECT_EQ(ReadBytes(shared / "cocktails.txt.recovered.1"), newer);
        EXPECT_EQ(ReadBytes(shared / ".ingredients.txt.Zz99Zz.ready"), "Absinthe\t1\t");
        EXPECT_EQ(StatusOf(shared / ".ingredients.txt.Zz99Zz.ready").st_uid, kOtherMember.uid);
        for (const auto& [name, target] : planted) {
            EXPECT_EQ(fs::read_symlink(shared / name), target) << name;
        }
        EXPECT_EQ(ReadBook(shared), Changed(BookFiles{kDamagedBook.ingredients, kOldBook.cocktails}));

        // A damaged file of the other member is rewritten (in place), without a backup of it.
        MakeFile(shared / kIngredientsFile, kDamagedBook.ingredients, kOtherMember.uid, kUsersGroup, 0660);
        const auto entriesBefore = FolderEntries(shared);
        const ChildRun theirs = RunInChild(kMember, 30, [&] { return LoadChangeSave(shared); });
        ASSERT_TRUE(theirs.exited) << theirs.output;
        EXPECT_FALSE(Contains(theirs.output, "sera gardé dans")) << theirs.output;
        EXPECT_TRUE(theirs.output.ends_with("\nsauvegarde : ")) << theirs.output;
        EXPECT_EQ(FolderEntries(shared), entriesBefore);
        EXPECT_EQ(StatusOf(shared / kIngredientsFile).st_uid, kOtherMember.uid);
    }
}
