#pragma once
// How the command line prints what a clean removes or a preview would remove, entry by
// entry: as text for people, or as one JSON object for programs. Each is a listener of
// the run that writes the items out as the workers tell them, in batches, so that what
// the process holds does not grow with the number of items. Each item's text is made on
// the worker that found it.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/spool.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/worker_batches.hpp"
#include "cleaner/run_listener.hpp"

namespace app {

// --clean's lines of the categories that ran, in the user's language: "  用户缓存：845.3 MB".
void printCategoryLines(const Cleaner::Details& details, std::ostream& out);

// --preview: "可释放 " and the total, each category's line, and under it one line per
// item: its size, two blanks, its path, and for a trashed item where it was before
// ("（原位置：…）"). The total comes first and is known last, so the lines wait in a spool
// until finish().
class TextPreview final : public Cleaner::RunListener {
 public:
  explicit TextPreview(std::ostream& out);
  void begin(const std::string& key) override;
  void end(const Cleaner::CategoryResult& result) override;
  void item(const Cleaner::Item& item) override;
  void resisted(const std::string& path, Cleaner::Why why, int error) override;
  // After the run.
  void finish();

 private:
  struct Block {
    std::string line;  // the category's
    std::uint64_t from = 0, to = 0;  // its items in the spool
  };
  std::ostream& out_;
  Spool spool_;
  std::vector<Block> blocks_;
  std::int64_t freed_ = 0;
  Cleaner::WorkerBatches<std::string> batches_;  // the items' lines
  Cleaner::Details staying_;  // what the clean would find resisting: how many, and the first
  Cleaner::DetailsListener stayingListener_{staying_, Cleaner::DetailsListener::Items::Left};
};

// After --clean's own lines: "  未能删除：N 项" and the first ten with their reasons; after a
// preview's (`foreseen`), "  将删不掉：N 项" and the same.
void printResisted(const Cleaner::Details& details, std::ostream& out, bool foreseen = false);

// --preview --json and --clean --json (`withResisted`): one JSON object, pretty-printed,
// written as the run goes: each category as it runs, its items as they come, then its
// `bytes` and `name`; `freed` (and what resisted) after the categories.
class JsonReport final : public Cleaner::RunListener {
 public:
  JsonReport(std::ostream& out, bool withResisted);
  void begin(const std::string& key) override;
  void end(const Cleaner::CategoryResult& result) override;
  void item(const Cleaner::Item& item) override;
  void resisted(const std::string& path, Cleaner::Why why, int error) override;
  // After the run: the rest of the object.
  void finish();

 private:
  void write(std::vector<std::string>& batch);

  std::ostream& out_;
  const bool withResisted_;
  Cleaner::Details figures_;  // the categories' figures and what resisted; no items
  Cleaner::DetailsListener keeper_;
  Cleaner::WorkerBatches<std::string> batches_;  // the items, each as it is written
  bool firstItem_ = true;
  bool inCategory_ = false;  // begun and not yet ended
};

}  // namespace app
