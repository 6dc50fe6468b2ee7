// Converting a large note in each direction, at two sizes to show the cost is linear,
// beside floors over the same bytes: a plain copy and scan, and the JSON library's own
// parse of the stored JSON.

#include "notes/notes_json.h"
#include "notes/notes_markdown.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace quorvel;

namespace {

// Builds an attribute under the given key with the value true; below it marks runs (b, i, c, u, s)
// and the checked state of a checklist line.
NotesAttribute flag(QStringView key)
{
    return {key.toString(), true};
}
// Every block kind shares the key "block", so a line carries at most one kind, and its value (ul,
// ol, cl, quote, code) picks it.
NotesAttribute kind(QStringView value)
{
    return {QStringLiteral("block"), value.toString()};
}

// Takes runs first and attributes second, the reverse of the order NotesLine is built in, so most
// calls can leave attributes out.
NotesLine textLine(QList<NotesRun> runs, NotesAttributes attributes = {})
{
    return NotesLine{std::move(attributes), std::move(runs)};
}
NotesRun run(const QString &text, NotesAttributes attributes = {})
{
    return {text, std::nullopt, std::move(attributes)};
}

// About 1 KB of typical notes: a heading, paragraphs with marks and a link, lists, a
// checklist, a quote and a code block.
void appendSection(QList<NotesLine> &lines, int n)
{
    // The section number goes into the heading and the link address, so the sections of a fixture
    // are not byte-for-byte the same.
    const QString k = QString::number(n);
    lines.append(textLine({run(QStringLiteral("Standup ") + k)}, {{QStringLiteral("heading"), qint64(2)}}));
    lines.append(
        textLine({run(QStringLiteral("Yesterday I reviewed the ")),
                  run(QStringLiteral("release notes"), {flag(u"b")}), run(QStringLiteral(" and the ")),
                  run(QStringLiteral("migration plan"), {flag(u"i")}), run(QStringLiteral(", see ")),
                  run(QStringLiteral("the tracker"),
                      {{QStringLiteral("a"), QStringLiteral("https://tracker.example.com/issues/") + k}}),
                  run(QStringLiteral(" for details. Café, naïve, 日本語 ✓."))}));
    for (int i = 0; i < 3; ++i)
        lines.append(
            textLine({run(QStringLiteral("Item ") + QString::number(i) + QStringLiteral(" with "), {}),
                      run(QStringLiteral("code()"), {flag(u"c")})},
                     {kind(u"ul")}));
    for (int i = 0; i < 3; ++i)
        lines.append(
            textLine({run(QStringLiteral("Step ") + QString::number(i) + QStringLiteral(" of the plan"))},
                     {kind(u"ol")}));
    // A checklist line holds two line attributes at once: its block kind and the checked flag.
    lines.append(textLine({run(QStringLiteral("Ship it"))}, {kind(u"cl"), flag(u"checked")}));
    lines.append(textLine({run(QStringLiteral("Write the summary"), {flag(u"u")})}, {kind(u"cl")}));
    lines.append(
        textLine({run(QStringLiteral("Blocked on "), {flag(u"s")}), run(QStringLiteral("nothing any more"))},
                 {kind(u"quote")}));
    lines.append(
        textLine({run(QStringLiteral("for (auto &task : tasks) schedule(task);"))}, {kind(u"code")}));
    lines.append(textLine({run(QStringLiteral("return tasks.size();"))}, {kind(u"code")}));
    lines.append(textLine(
        {run(QStringLiteral("Today: pair on the parser, then the benchmark figures; tomorrow the review "
                            "meeting at ten and the retrospective after lunch."))}));
}

struct Fixture {
    NotesDocument document;
    QString json;
    QString markdown;
};

// Each size is built once and kept in the static map, so every case and both report counters see
// the same document for a given argument.
const Fixture &fixture(int kilobytes)
{
    static std::map<int, Fixture> cache;
    auto it = cache.find(kilobytes);
    if (it != cache.end())
        return it->second;
    Fixture f;
    QList<NotesLine> lines;
    // Sections are added one at a time, but the Markdown is rendered only after every 16th one, so
    // the section count is always a multiple of 16 and the loop does not re-render after each
    // section.
    for (int n = 0;; ++n) {
        appendSection(lines, n);
        if (n % 16 == 15) {
            f.document.lines = lines;
            f.markdown = toMarkdown(f.document);
            // The target is measured on the UTF-8 Markdown, so for Arg(200) the Markdown is at
            // least 204800 bytes and the JSON of the same document has whatever size it comes to.
            if (f.markdown.toUtf8().size() >= kilobytes * 1024)
                break;
        }
    }
    // The JSON is made once from the finished document and is the input that JsonToDocument and
    // the JSON floors read.
    f.json = toRichJson(f.document);
    // A std::map does not move its elements when others are inserted, so references returned for
    // earlier sizes stay valid.
    return cache.emplace(kilobytes, std::move(f)).first->second;
}

void report(benchmark::State &state, const QString &bytesOf)
{
    // Throughput is counted over the bytes of the text each case reads or writes; DocumentToJson
    // therefore reports JSON bytes even though its input is the document.
    const auto bytes = bytesOf.toUtf8().size();
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["kB"] = double(bytes) / 1024;
    state.counters["lines"] = double(fixture(int(state.range(0))).document.lines.size());
}

void DocumentToJson(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(toRichJson(f.document));
    report(state, f.json);
}

void JsonToDocument(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fromRichJson(f.json));
    report(state, f.json);
}

void DocumentToMarkdown(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(toMarkdown(f.document));
    report(state, f.markdown);
}

void MarkdownToDocument(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fromMarkdown(f.markdown));
    report(state, f.markdown);
}

// Floors: copying the text and counting its line breaks, and parsing the JSON alone.
void FloorCopyAndScanJson(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        // Building from pointer and length allocates a new buffer instead of sharing the stored
        // one, so the copy is really paid; counting line breaks then reads every character.
        QString copy(f.json.constData(), f.json.size());
        benchmark::DoNotOptimize(copy.count(QLatin1Char('\n')));
    }
    report(state, f.json);
}

void FloorCopyAndScanMarkdown(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        QString copy(f.markdown.constData(), f.markdown.size());
        benchmark::DoNotOptimize(copy.count(QLatin1Char('\n')));
    }
    report(state, f.markdown);
}

void FloorJsonParseOnly(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)));
    // The UTF-8 conversion happens before the loop, so only the library's parse is timed.
    const QByteArray utf8 = f.json.toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(utf8.constBegin(), utf8.constEnd()));
    report(state, f.json);
}

} // namespace

// The argument is the kilobyte target passed to fixture; 400 is double 200, so timings for the two
// sizes can be compared directly.
BENCHMARK(DocumentToJson)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(JsonToDocument)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(DocumentToMarkdown)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkdownToDocument)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorCopyAndScanJson)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorCopyAndScanMarkdown)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorJsonParseOnly)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
