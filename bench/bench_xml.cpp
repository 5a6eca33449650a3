// Parsing throughput of the engine's XML reader against tinyxml2 and pugixml, on one large
// generated document in the engine's dialect and, when installed, the shared MIME database.
// pugixml runs twice: with its default flags, and asked for what our reader gives (entities
// decoded, CDATA kept, content trimmed, line ends and attribute blanks left as they are).
// A memchr pass over the same bytes for '<' is the limit line. Every parse is checked.
// Prints, at the end, each reader's CPU time against ours, the heap allocations per element
// and our time per byte on the generated document at 1x, 4x and 16x its size.
#include "text/XML.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using QV::Strings::XMLElement;

namespace {

std::atomic<size_t> allocations{0};

}  // namespace

// Every heap allocation of the process is counted, pugixml's own pages included.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);

void* malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}
}

namespace {

// An asset project of 4000 x scale groups of six assets, written by our own writer.
std::string MakeGeneratedDocument(int scale)
{
    XML document;
    XMLElement* project = new XMLElement("AssetProject");
    project->SetAttribute("Name", "bench");
    for (int g = 0; g < 4000 * scale; ++g) {
        XMLElement* group = new XMLElement("Group");
        group->SetAttribute("Name", "group" + std::to_string(g));
        for (int a = 0; a < 6; ++a) {
            XMLElement* asset = new XMLElement("Asset", "data\\textures\\tile" + std::to_string(a) + ".tga");
            asset->SetAttribute("Name", "asset " + std::to_string(g * 6 + a));
            asset->SetAttribute("Type", a % 2 ? "Image" : "Sound & Music");
            asset->SetAttribute("Size", std::to_string(a * 97 + g));
            group->AddChild(asset);
        }
        project->AddChild(group);
    }
    document.AddTopElement(project);
    return document.ToString(2);
}

const std::string& GeneratedDocument(int scale)
{
    static std::map<int, std::string> texts;
    std::string& text = texts[scale];
    if (text.empty())
        text = MakeGeneratedDocument(scale);
    return text;
}

const std::string& MimeDatabase()
{
    static const std::string text = [] {
        std::ifstream in("/usr/share/mime/packages/freedesktop.org.xml", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    return text;
}

const std::string& Document(int which)
{
    return which == 0 ? GeneratedDocument(1) : MimeDatabase();
}

// Elements of a document, counted once by pugixml.
size_t ElementCount(const std::string& text)
{
    static std::map<const std::string*, size_t> counts;
    auto found = counts.find(&text);
    if (found != counts.end())
        return found->second;
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    size_t count = 0;
    struct Counter : pugi::xml_tree_walker {
        size_t* count;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() == pugi::node_element)
                ++*count;
            return true;
        }
    } walker;
    walker.count = &count;
    document.traverse(walker);
    return counts[&text] = count;
}

// Runs parse once per iteration on text; parse answers whether the document was read.
template <class Parse>
void Measure(benchmark::State& state, const std::string& text, Parse parse)
{
    if (text.empty()) {
        state.SkipWithError("document not installed");
        return;
    }
    size_t before = allocations.load();
    for (auto _ : state) {
        if (!parse(text)) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    size_t made = allocations.load() - before;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    if (state.iterations() > 0)
        state.counters["allocs/element"] = static_cast<double>(made) / static_cast<double>(state.iterations()) /
                                           static_cast<double>(ElementCount(text));
}

bool ParseOurs(const std::string& text)
{
    XML document;
    return document.LoadFromMemory(text.data(), text.size()) && document.FirstElement();
}

void Ours(benchmark::State& state)
{
    Measure(state, Document(static_cast<int>(state.range(0))), ParseOurs);
}

void TinyXML2(benchmark::State& state)
{
    Measure(state, Document(static_cast<int>(state.range(0))), [](const std::string& text) {
        tinyxml2::XMLDocument document;
        return document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    });
}

void PugiXML(benchmark::State& state)
{
    Measure(state, Document(static_cast<int>(state.range(0))), [](const std::string& text) {
        pugi::xml_document document;
        return static_cast<bool>(document.load_buffer(text.data(), text.size()));
    });
}

void PugiXMLSameOutput(benchmark::State& state)
{
    Measure(state, Document(static_cast<int>(state.range(0))), [](const std::string& text) {
        pugi::xml_document document;
        unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_trim_pcdata;
        return static_cast<bool>(document.load_buffer(text.data(), text.size(), flags));
    });
}

void Memchr(benchmark::State& state)
{
    Measure(state, Document(static_cast<int>(state.range(0))), [](const std::string& text) {
        size_t tags = 0;
        const char* end = text.data() + text.size();
        for (const char* p = text.data();
             (p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)))); ++p)
            ++tags;
        benchmark::DoNotOptimize(tags);
        return tags > 0;
    });
}

void OursScaled(benchmark::State& state)
{
    const std::string& text = GeneratedDocument(static_cast<int>(state.range(0)));
    Measure(state, text, ParseOurs);
}

BENCHMARK(Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXML2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiXMLSameOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memchr)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OursScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the CPU time per parse and the counters of every run for the
// ratios: plain runs, or the medians when repetitions are reported (the machine may be
// shared: a median shrugs off the odd slow run).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            bool plain = run.run_type == Run::RT_Iteration;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!plain && !median)
                continue;
            // A median's accumulated time is already per iteration.
            double iterations = plain ? static_cast<double>(run.iterations) : 1.0;
            std::string name = run.run_name.str();
            Result& result = results[name];
            if (plain && result.fromAggregate)
                continue;
            result.seconds = run.cpu_accumulated_time / iterations;
            result.fromAggregate = median;
            auto allocs = run.counters.find("allocs/element");
            if (allocs != run.counters.end())
                result.allocationsPerElement = allocs->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const char* documents[] = {"generated asset project", "shared MIME database"};
        for (int which = 0; which < 2; ++which) {
            std::string arg = "/" + std::to_string(which);
            auto ours = results.find("Ours" + arg);
            if (ours == results.end())
                continue;
            std::printf("%s (%zu bytes, %zu elements): CPU time of ours / theirs, allocations per element\n",
                        documents[which], Document(which).size(), ElementCount(Document(which)));
            for (const char* other : {"Ours", "TinyXML2", "PugiXML", "PugiXMLSameOutput", "Memchr"}) {
                auto found = results.find(other + arg);
                if (found != results.end())
                    std::printf("  %-18s %6.2fx %8.3f\n", other, ours->second.seconds / found->second.seconds,
                                found->second.allocationsPerElement);
            }
        }
        std::printf("ours on the generated document: nanoseconds per byte\n");
        for (int scale : {1, 4, 16}) {
            auto found = results.find("OursScaled/" + std::to_string(scale));
            if (found != results.end())
                std::printf("  %2dx %8.3f\n", scale,
                            found->second.seconds * 1e9 / static_cast<double>(GeneratedDocument(scale).size()));
        }
    }

private:
    struct Result {
        double seconds = 0;
        double allocationsPerElement = 0;
        bool fromAggregate = false;
    };
    std::map<std::string, Result> results;
};

}  // namespace

int main(int argc, char** argv)
{
    // Freed memory stays with the process, so that no reader pays for pages the one before
    // it gave back: on a virtual machine a fresh page costs as much as parsing a few kB.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
