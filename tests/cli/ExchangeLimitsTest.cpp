// calvora-book export and import at their limits: an export never written over the book's own files, an
// import that the memory left cannot hold refused before it is read, and an allocation that fails during an
// import ending the command with a message rather than an abort.
#include "CliRunner.h"
#include "TestFiles.h"

#include "exchange/Exchange.h"
#include "learning/MemoryCheck.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kIngredients = "Gin\t1\tCitron\t2\t";
const std::string kCocktails =
    "Gimlet\t2\t1\t60\t2\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";

// A book folder with its data files, its bar and a few files beside them.
struct BookWithSideFiles {
    TemporaryFolder temp;
    fs::path folder = temp.Path() / "livre";
    BookWithSideFiles() {
        fs::create_directory(folder);
        WriteBytes(folder / "ingredients.txt", kIngredients);
        WriteBytes(folder / "cocktails.txt", kCocktails);
        WriteBytes(folder / "bar.txt", "1\n");
        WriteBytes(folder / "cocktails.txt.bak", kCocktails);
        WriteBytes(folder / ".calvora.lock", "");
        WriteBytes(folder / "notes.txt", "mes notes\n");
    }
};

TEST(ExchangeLimits, ExportNeverWritesOverTheBooksOwnFiles) {
    BookWithSideFiles book;
    const fs::path outside = book.temp.Path();
    fs::create_symlink(book.folder / "cocktails.txt", outside / "lien.csv");
    fs::create_hard_link(book.folder / "ingredients.txt", outside / "dur.csv");
    fs::create_directory(book.folder / "sous");
    const std::vector<fs::path> refused = {book.folder / "ingredients.txt",
                                           book.folder / "cocktails.txt",
                                           book.folder / "bar.txt",
                                           book.folder / "cocktails.txt.bak",
                                           book.folder / ".calvora.lock",
                                           book.folder / "notes.txt",
                                           book.folder / "sous" / ".." / "cocktails.txt",
                                           outside / "lien.csv",
                                           outside / "dur.csv",
                                           book.folder / "cocktails.txt.recovered",
                                           book.folder / "autre.txt"};
    for (const fs::path& target : refused) {
        SCOPED_TRACE(target.string());
        const std::string before = ReadBytes(target);
        const CliRun run = RunCli({"export", book.folder.string(), "--format", "csv", "-o", target.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("export refusé, rien n'a été écrit : " + target.string() +
                               " est un fichier du livre ou posé à côté de lui"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(target), before);
    }
    EXPECT_EQ(ReadBytes(book.folder / "cocktails.txt"), kCocktails);
    EXPECT_EQ(ReadBytes(book.folder / "ingredients.txt"), kIngredients);
    // A JSON or CSV file of its own in the book's folder, or anywhere else, is written.
    for (const fs::path& target :
         {book.folder / "livre.csv", book.folder / "Livre.JSON", outside / "ailleurs.csv"}) {
        SCOPED_TRACE(target.string());
        const CliRun run = RunCli({"export", book.folder.string(), "--format", "csv", "-o", target.string()});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(ReadBytes(target).find("Gimlet,Gin,1,60"), std::string::npos);
    }
}

// Restores the system's memory probe at the end of a test.
struct SmallMemory {
    explicit SmallMemory(uint64_t bytes) {
        SetMemoryProbe([bytes] { return std::optional<uint64_t>(bytes); });
    }
    ~SmallMemory() { SetMemoryProbe({}); }
};

TEST(ExchangeLimits, AnImportTheMemoryCannotHoldIsRefusedBeforeItIsRead) {
    BookWithSideFiles book;
    const fs::path file = book.temp.Path() / "gros.csv";
    std::string csv = "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n";
    for (int i = 0; i < 20000; ++i) {
        csv += "Cocktail " + std::to_string(i) + ",Rhum,3,50,0.5,0.5,0.5,0.5,0.5,0.5\r\n";
    }
    WriteBytes(file, csv);
    {
        // What the import of this file needs, less a byte.
        const SmallMemory memory(ImportBytes(ExchangeFormat::Csv, csv.size()) - 1);
        const CliRun refused = RunCli({"import", file.string(), book.folder.string()});
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(
            refused.err.find("import refusé, rien n'a été écrit : Mémoire insuffisante pour l'import de ce "
                             "fichier : il faudrait environ "),
            std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadBytes(book.folder / "cocktails.txt"), kCocktails);
    }
    const SmallMemory memory(ImportBytes(ExchangeFormat::Csv, csv.size()));
    const CliRun accepted = RunCli({"import", file.string(), book.folder.string()});
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    // The estimate is the file's size times a small factor, plus a fixed part.
    EXPECT_LE(ImportBytes(ExchangeFormat::Json, 100u << 20), 1000u << 20);
    EXPECT_LE(ImportBytes(ExchangeFormat::Csv, 100u << 20), 1400u << 20);
}

// Runs the program calvora-book in a child process whose address space may not grow past `limit` bytes;
// gives its exit code (or 128 + the signal that ended it) and what it wrote on the error stream.
[[maybe_unused]] std::pair<int, std::string> RunWithLittleMemory(const std::vector<std::string>& arguments,
                                                                 uint64_t limit) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {-1, "pipe"};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv{const_cast<char*>(CALVORA_BOOK_PROGRAM)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const rlimit room{limit, limit};
        ::setrlimit(RLIMIT_AS, &room);
        ::execv(CALVORA_BOOK_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

TEST(ExchangeLimits, AnAllocationThatFailsDuringAnImportEndsTheCommandWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not run under an address-space limit";
#else
    TemporaryFolder temp;
    // About 23 MB of JSON and 20 MB of CSV, whose records need some 80 MB.
    std::string json =
        R"({"format":"calvora-book","version":1,"ingredients":[{"id":1,"name":"a"}],"cocktails":[)";
    std::string lines;
    for (int k = 0; k < 2000; ++k) {
        lines += std::string(k == 0 ? "" : ",") + R"({"id":1,"share":5})";
    }
    for (int c = 0; c < 600; ++c) {
        json += std::string(c == 0 ? "" : ",") + R"({"name":"c)" + std::to_string(c) + R"(","lines":[)" +
                lines + "]}";
    }
    json += "]}";
    WriteBytes(temp.Path() / "gros.json", json);
    std::string csv = "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\n";
    for (int c = 0; c < 1500; ++c) {
        std::string row = "c";
        row += std::to_string(c);
        row += ",a,,5,,,,,,\n";
        for (int k = 0; k < 1000; ++k) {
            csv += row;
        }
    }
    WriteBytes(temp.Path() / "gros.csv", csv);
    for (const char* name : {"gros.json", "gros.csv"}) {
        // Room for the program (its libraries take some 60 MB of address space) and the file's bytes, and
        // more or less for the records: whichever allocation fails, the command ends with the memory message,
        // or the import is done.
        for (const uint64_t room : {80u, 150u, 300u}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(room) + " Mo");
            const fs::path folder = temp.Path() / ("livre-" + std::to_string(room) + "-" + name);
            const auto [code, err] =
                RunWithLittleMemory({"import", (temp.Path() / name).string(), folder.string()},
                                    fs::file_size(temp.Path() / name) + (room << 20));
            if (room == 80u) {
                EXPECT_EQ(code, 1) << err;
            }
            if (code == 0) {
                EXPECT_TRUE(fs::exists(folder / "cocktails.txt"));
                continue;
            }
            EXPECT_EQ(code, 1) << err;
            EXPECT_NE(err.find("Mémoire insuffisante pour terminer cette commande."), std::string::npos)
                << err;
            EXPECT_FALSE(fs::exists(folder / "cocktails.txt"));
        }
    }
#endif
}

} // namespace
