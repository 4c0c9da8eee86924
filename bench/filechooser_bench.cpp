// Listing a folder of 10,000 files in the file chooser's directory list:
// reading, classifying, matching, sorting, making the rows, laying them out
// and painting the list.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/emulator.h"
#include "toolkit/pbdirlist.h"
#include "toolkit/pbfilechooser.h"

namespace {

// A folder of count files named like notes, half of them *.txt, and ten
// sub-folders; removed when the benchmark ends.
class Folder {
public:
    explicit Folder(int count) {
        char tmpl[] = "/tmp/kesto-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        path_ = tmpl;
        for (int i = 0; i < count; ++i) {
            std::string name =
                path_ + "/note " + std::to_string(count - i) + (i % 2 ? ".txt" : ".md");
            if (FILE* f = std::fopen(name.c_str(), "w")) std::fclose(f);
        }
        for (int i = 0; i < 10; ++i) mkdir((path_ + "/folder " + std::to_string(i)).c_str(), 0755);
    }
    ~Folder() {
        std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void BM_ListFolder(benchmark::State& state) {
    emu::reset();
    Folder folder(static_cast<int>(state.range(0)));
    PBDirList list("", nullptr);
    list.setGeometry(12, 30, 576, 450);
    for (auto _ : state) {
        list.setPath(folder.path());
        benchmark::DoNotOptimize(list.items.size());
    }
    state.counters["rows"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_ListFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole chooser: its pattern applied to every name, and the chooser
// repainted around the list.
void BM_ChooserOpensFolder(benchmark::State& state) {
    emu::reset();
    Folder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        openFileChooser("Open", folder.path().c_str(), "*.txt\n*", PBFileChooser::openMode,
                        nullptr);
        benchmark::DoNotOptimize(PBFileChooser::chooserInstance->dirList.items.size());
        PBFileChooser::chooserInstance->close(false);
    }
    state.counters["rows"] =
        static_cast<double>(PBFileChooser::chooserInstance->dirList.items.size());
}
BENCHMARK(BM_ChooserOpensFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
