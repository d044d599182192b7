#include "options.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {
namespace {

[[noreturn]] void usage(int code) {
  std::fprintf(code == 0 ? stdout : stderr,
               "usage: tavrin_bench [--files N] [--folders N] [--runs N] [--warmup N] [--seed N]\n"
               "                    [--dir SCRATCH] [--cases 123456789ti] [--keep]\n"
               "  --files N     files in each generated tree (default 1000000)\n"
               "  --folders N   folders in each tree (default files / 20)\n"
               "  --runs N      measured runs of each side per case (default 5; fewer is for trying out only)\n"
               "  --warmup N    warm-up runs of each side before measuring (default 1)\n"
               "  --seed N      seed of the generated trees (default 20261221)\n"
               "  --dir PATH    scratch folder, on the file system to measure (default: bench-scratch in the build)\n"
               "  --cases LIST  which cases: 1 dirSize, 2 cleanOldFiles, 3 whole tree, 4 caches, 5 check (the\n"
               "                whole process, 8 rounds per run), 6 window start (5 s a start), 7 preview of a\n"
               "                home, 8 the window's frames during its scan of the tree, 9 preview of a Linux\n"
               "                home (its ~/.cache the tree), t emptying a trash of files/10 items, i the\n"
               "                previews of 3%%, 30%% and 100%% of --files items against du and gdu (default\n"
               "                123456789ti)\n"
               "  --keep        leave the scratch folder behind\n"
               "  --make-tree   only generate the tree of cases 1 and 2 into SCRATCH/main and keep it, to\n"
               "                profile one call alone: tavrin_bench --probe dirSize|oldFiles|oldChildren2 DIR\n");
  std::exit(code);
}

std::int64_t number(std::string_view flag, const char* value) {
  char* end = nullptr;
  const long long n = std::strtoll(value, &end, 10);
  if (end == value || *end != '\0' || n < 0) {
    std::fprintf(stderr, "%.*s needs a whole number\n", static_cast<int>(flag.size()), flag.data());
    usage(2);
  }
  return n;
}

}  // namespace

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage(2);
      return argv[++i];
    };
    if (a == "--help" || a == "-h") usage(0);
    else if (a == "--files") o.files = number(a, value());
    else if (a == "--folders") o.folders = number(a, value());
    else if (a == "--runs") o.runs = static_cast<int>(number(a, value()));
    else if (a == "--warmup") o.warmups = static_cast<int>(number(a, value()));
    else if (a == "--seed") o.seed = static_cast<std::uint64_t>(number(a, value()));
    else if (a == "--dir") o.dir = value();
    else if (a == "--cases") o.cases = value();
    else if (a == "--keep") o.keep = true;
    else if (a == "--make-tree") o.makeTree = true;
    else if (a == "--probe") {
      o.probeOp = value();
      o.probePath = value();
    } else if (a == "--measure") {
      o.measure.assign(argv + i + 1, argv + argc);
      if (o.measure.empty()) usage(2);
      break;
    } else {
      std::fprintf(stderr, "unknown option %.*s\n", static_cast<int>(a.size()), a.data());
      usage(2);
    }
  }
  if (o.folders < 0) o.folders = o.files / 20;
  if (o.folders < 1) o.folders = 1;
  if (o.files < 1) usage(2);
  return o;
}

}  // namespace bench
