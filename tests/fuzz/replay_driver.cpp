// Runs a fuzz target without libFuzzer (any compiler): every saved corpus input, then
// inputs made from them by seeded random mutations. A failed check aborts the process,
// and the input that did it is written to <program>-last-input in the working folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

// The target linked into this program; each input is handed to it the way libFuzzer would hand it
// over, as a pointer and a byte count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// Fragments that mutate inserts: pieces of JSON in the stored notes shape, escape sequences,
// multi-byte UTF-8 characters and Markdown markers. Random edits then reach the parsers' syntax
// paths far more often than byte flips alone would. A token listed twice, such as "[", is drawn
// twice as often.
const char *const tokens[] = {
    "{\"insert\":",
    "\"attributes\":",
    "\"\\n\"",
    "{\"_type\":\"hr\",\"_inline\":false}",
    "\"b\":true",
    "\"heading\":2",
    "\"block\":\"ol\"",
    "\"checked\":true",
    "\"embed\":{\"type\":\"hr\"}",
    "\"a\":\"u\"",
    "\"fg\":4294967295",
    "\"indent\":8",
    "\"delete\":1",
    "null",
    "[",
    "]",
    "{",
    "}",
    ",",
    ":",
    "\"",
    "\\u00e9",
    "\\ud83d\\ude00",
    "**",
    "__",
    "_",
    "*",
    "~~",
    "`",
    "[",
    "](",
    ")",
    "(",
    " \"t\"",
    "\n",
    "> ",
    "* ",
    "1. ",
    "## ",
    "```\n",
    " ",
    "\t",
    "é",
    "✓",
};

// The input being run, written out by the abort handler when a check fails.
const QByteArray *currentInput = nullptr;
// Filled in main before the handler is installed. The handler only reads it and writes through
// open and write, which are async-signal-safe, rather than through Qt's file classes.
char crashPath[4096];

// Writes the running input to crashPath. It then restores the default action and raises SIGABRT
// again, so the process still ends by abort and the runner sees the same signal.
extern "C" void saveInputOnAbort(int)
{
    if (currentInput) {
        const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const auto written =
                ::write(fd, currentInput->constData(), size_t(currentInput->size()));
            ::close(fd);
        }
    }
    // Without the reset to SIG_DFL, the raise would run this handler again instead of ending the
    // process.
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// currentInput points at the caller's array only for the length of the call, so an abort outside a
// run writes no file.
void runOne(const QByteArray &input)
{
    currentInput = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                           std::size_t(input.size()));
    currentInput = nullptr;
}

// Makes 1 to 6 random edits to a copy of a corpus input and returns at most the first 64 KiB.
QByteArray mutate(QByteArray data, const std::vector<QByteArray> &corpus, std::mt19937 &rng)
{
    // Gives an index in [0, n), or 0 when n is zero or less, so every call stays in range on an
    // empty array; for example, below(data.size() + 1) on an empty array gives 0, a valid insert
    // position.
    auto below = [&rng](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(rng() % std::uint32_t(n)); };
    const int steps = 1 + int(below(6));
    for (int s = 0; s < steps; ++s) {
        switch (below(7)) {
        case 0: // flip a byte
            if (!data.isEmpty())
                data[below(data.size())] = char(rng());
            break;
        case 1: // insert a token
            data.insert(below(data.size() + 1), tokens[below(std::size(tokens))]);
            break;
        case 2: { // delete a range
            const qsizetype at = below(data.size());
            // At most data.size() - at bytes are removed, so the range never runs past the end; on
            // an empty array at is 0 and nothing goes.
            data.remove(at, below(data.size() - at + 1));
            break;
        }
        case 3: { // duplicate a range
            const qsizetype at = below(data.size());
            // mid stops at the end, so the piece may be shorter than asked for, or empty; it is
            // then inserted 1 to 8 times over.
            const QByteArray piece = data.mid(at, below(64));
            data.insert(below(data.size() + 1), piece.repeated(1 + int(below(8))));
            break;
        }
        case 4: { // splice another input
            if (corpus.empty())
                break;
            const QByteArray &other = corpus[std::size_t(below(qsizetype(corpus.size())))];
            const qsizetype at = below(other.size());
            data.insert(below(data.size() + 1), other.mid(at, below(other.size() - at + 1)));
            break;
        }
        case 5: { // a random ASCII byte, often a syntax character
            // The - 1 leaves out the string's terminating NUL, so only the listed characters are
            // inserted.
            static constexpr char syntax[] = "[]{}\":,\\*_~`()#>\n 0123456789tfn";
            data.insert(below(data.size() + 1), syntax[below(qsizetype(sizeof syntax) - 1)]);
            break;
        }
        default: // truncate
            data.truncate(below(data.size() + 1));
            break;
        }
    }
    // The cap keeps a run of duplications from producing a very large input.
    return data.left(1 << 16);
}

} // namespace

int main(int argc, char **argv)
{
    // The corpus folder and the run count come from the arguments when given, otherwise from the
    // environment. With neither, the count is 0, because qEnvironmentVariableIntValue gives 0 for
    // an unset variable, and only the corpus itself runs.
    const QString corpusDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("QUORVEL_FUZZ_CORPUS");
    const int runs = argc > 2 ? atoi(argv[2]) : qEnvironmentVariableIntValue("QUORVEL_FUZZ_RUNS");
    // A fixed default seed makes the mutated inputs of one invocation repeat on the next, so a
    // failure can be reproduced.
    const auto seed = std::uint32_t(qEnvironmentVariableIsSet("QUORVEL_FUZZ_SEED")
                                        ? qEnvironmentVariableIntValue("QUORVEL_FUZZ_SEED")
                                        : 20261216);
    // Built from the program's file name alone, so it lands in the working folder; for example, a
    // program at /build/fuzz_codec gives fuzz_codec-last-input.
    const QByteArray crashFile =
        QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit() + "-last-input";
    // qstrncpy always writes the terminator, so a name longer than the buffer is cut short rather
    // than overrunning it.
    qstrncpy(crashPath, crashFile.constData(), sizeof crashPath);
    std::signal(SIGABRT, saveInputOnAbort);

    std::vector<QByteArray> corpus;
    // Read in name order so that the corpus order, and with it every draw from the seed, is the
    // same on each run. A file that cannot be opened is skipped.
    const QFileInfoList files = QDir(corpusDir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            corpus.push_back(file.readAll());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus inputs in '%s'\n", qPrintable(corpusDir));
        return 1;
    }

    for (const QByteArray &input : corpus)
        runOne(input);
    std::mt19937 rng(seed);
    for (int i = 0; i < runs; ++i) {
        // The base is drawn from the same generator just before mutate draws, so the sequence of
        // inputs depends only on the seed and the corpus.
        const QByteArray &base = corpus[rng() % corpus.size()];
        const QByteArray input = mutate(base, corpus, rng);
        runOne(input);
    }
    std::printf("%zu corpus inputs and %d mutated inputs (seed %u) ran without a failed check\n",
                corpus.size(), runs, seed);
    return 0;
}
