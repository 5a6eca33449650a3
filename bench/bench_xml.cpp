// Parsing throughput of the engine's XML reader against tinyxml2 and pugixml, on one large
// generated document in the engine's dialect and, when installed, the shared MIME database.
// Prints the throughput of each reader relative to ours at the end.
#include "text/XML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using QV::Strings::XMLElement;

namespace {

// An asset project of 4000 groups of six assets, written by our own writer.
const std::string& GeneratedDocument()
{
    static const std::string text = [] {
        XML document;
        XMLElement* project = new XMLElement("AssetProject");
        project->SetAttribute("Name", "bench");
        for (int g = 0; g < 4000; ++g) {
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
    }();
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
    return which == 0 ? GeneratedDocument() : MimeDatabase();
}

void Ours(benchmark::State& state)
{
    const std::string& text = Document(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("document not installed");
        return;
    }
    for (auto _ : state) {
        XML document;
        bool loaded = document.LoadFromMemory(text.data(), text.size());
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void TinyXML2(benchmark::State& state)
{
    const std::string& text = Document(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("document not installed");
        return;
    }
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLError result = document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void PugiXML(benchmark::State& state)
{
    const std::string& text = Document(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("document not installed");
        return;
    }
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXML2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the time per parse of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const char* documents[] = {"generated asset project", "shared MIME database"};
        for (int which = 0; which < 2; ++which) {
            std::string arg = "/" + std::to_string(which);
            auto ours = seconds.find("Ours" + arg);
            if (ours == seconds.end())
                continue;
            std::printf("%s (%zu bytes): throughput relative to ours\n", documents[which], Document(which).size());
            for (const char* other : {"TinyXML2", "PugiXML"}) {
                auto found = seconds.find(other + arg);
                if (found != seconds.end())
                    std::printf("  %-9s %6.2fx\n", other, ours->second / found->second);
            }
        }
    }

private:
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
