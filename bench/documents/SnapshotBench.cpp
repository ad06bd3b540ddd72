// Snapshots with the editor's whole parameter tree: rendering the editor's copy as preset text
// (the part that runs on the GUI thread), keeping it in a folder that already holds the newest
// 100 (written, compared with the previous one, the oldest removed), and listing 100 snapshots
// with their difference summaries against the current settings (the "Snapshots..." list).

#include "documents/SnapshotStore.h"
#include "documents/XParamDoc.h"
#include "params/ParamTree.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct World
{
    World()
    {
        for (XParamGroup* g : tree.DocumentGroups())
            doc.AddGroup(g);
        std::string pattern = (std::filesystem::temp_directory_path() / "qxsnapXXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            folder = pattern;
    }
    ~World()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    /** A value that makes each snapshot differ from the one before. */
    void Vary(int i)
    {
        if (XParam* gain = GetOutputChannel(1)->FindParam(qx::OutputId::outputGain))
            gain->SetValue(-0.5 * (i % 60), false);
    }
    void Fill(qx::SnapshotStore& store, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Vary(i);
            store.Keep(doc.RenderXml(), "unit0", "bench", std::time_t(1799000000 + 60 * i));
        }
    }

    XParamDoc doc;
    qx::ParamTree tree;
    std::string folder;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_RenderEditorCopy(benchmark::State& state)
{
    World& w = TheWorld();
    size_t bytes = 0;
    for (auto _ : state)
    {
        const XString xml = w.doc.RenderXml();
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RenderEditorCopy)->Unit(benchmark::kMillisecond);

void BM_KeepSnapshotOfTheEditorCopy(benchmark::State& state)
{
    World& w = TheWorld();
    qx::SnapshotStore store(w.folder + "/keep");
    w.Fill(store, int(qx::SnapshotStore::kKeep));
    int i = 1000;
    for (auto _ : state)
    {
        w.Vary(++i);
        const qx::SnapshotResult r = store.Keep(w.doc.RenderXml(), "unit0", "bench", std::time_t(1800000000 + 60 * i));
        if (!r.ok())
            state.SkipWithError(r.error.c_str());
    }
    state.counters["files"] = double(store.List().size());
}
BENCHMARK(BM_KeepSnapshotOfTheEditorCopy)->Unit(benchmark::kMillisecond);

void BM_List100WithDiffSummaries(benchmark::State& state)
{
    World& w = TheWorld();
    qx::SnapshotStore store(w.folder + "/list");
    w.Fill(store, int(qx::SnapshotStore::kKeep));
    w.Vary(7);
    size_t rows = 0;
    for (auto _ : state)
    {
        const XString xml = w.doc.RenderXml();
        const auto current = qx::PresetValues::Parse(xml.data(), xml.size());
        rows = 0;
        for (const qx::SnapshotInfo& s : store.List(true))
            if (s.values != nullptr)
            {
                benchmark::DoNotOptimize(qx::DiffSummary(qx::DiffPresets(*current, *s.values)));
                ++rows;
            }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_List100WithDiffSummaries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
