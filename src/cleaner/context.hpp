#pragma once
// How the sweeps of one clean or preview act, shared by every worker of their walks:
// whether they remove or only list what would go, which paths the keep list spares, and
// who hears of every item handed to the remover and of every entry that stayed. Every
// sweep, walk and remover is handed the context of its run, so none can act without one;
// a primitive called by itself gets one that removes and tells nobody.
#include <cstdint>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

#include "cleaner/cleaner.hpp"
#include "cleaner/folders.hpp"
#include "cleaner/keep.hpp"
#include "cleaner/taken_paths.hpp"

namespace Cleaner::detail {

class Listener {
 public:
  virtual ~Listener() = default;
  // An entry that a sweep handed to the remover, once done: the bytes that went (or would
  // go), whether part of it stayed, its time and, for a trashed item, where it was.
  virtual void item(const Item& item) = 0;
  // An entry of an item that stayed, and why (never for one the rules keep: a kept path,
  // one written since it was chosen).
  virtual void resisted(const std::string& path, Why why, int error) = 0;
  // Whether it wants to hear of every entry that stays by rule, and why (a kept path, one
  // written since it was chosen, or one a sweep's rules passed over): for a debug listing,
  // so off unless asked, and its paths are only built then.
  virtual bool hearsSkips() const { return false; }
  virtual void skipped(const std::string& /*path*/, Why /*why*/) {}
};

class Context {
 public:
  enum class Mode { Clean, Preview };  // a preview lists what would go and removes nothing

  Context(Mode mode, KeepList keep, Listener* listener)
      : dryRun_(mode == Mode::Preview), keep_(std::move(keep)), listener_(listener) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The context of a primitive called outside a run: it removes, keeps nothing and tells
  // nobody, and still follows the names of files with several links.
  static Context alone() { return Context(Mode::Clean, KeepList(), nullptr); }

  bool dryRun() const { return dryRun_; }
  const KeepList& keep() const { return keep_; }
  // The folders this run sweeps, chosen once, on first asking (folders.hpp).
  const folders::Choice& folders() const {
    std::call_once(foldersChosen_, [this] { folders_ = folders::choose(); });
    return folders_;
  }
  // Whether paths must be followed at all: to report, or to compare with the keep list.
  bool wantsPaths() const { return listener_ || !keep_.empty(); }

  // From any worker: what is recorded is the run's, not the context's own state.
  void item(const Item& item) const;
  void resisted(const std::string& path, Why why, int error) const;
  bool hearsSkips() const { return listener_ && listener_->hearsSkips(); }
  void skipped(const std::string& path, Why why) const;

  // In a dry run, whether an item of an earlier sweep of the run already took `path`, so
  // that where two categories' folders overlap the preview lists it once, as the clean
  // would find it gone: it lies below an item that went whole, or below one that went in part without
  // holding or lying below what stayed of it.
  bool taken(const std::string& path) const;
  // In a dry run, whether an earlier item lies at or below `path`, or `path` lies below
  // one that went in part: the entries below `path` must then be asked taken() one by one.
  bool overlapsEarlier(const std::string& path) const;
  // Before a sweep starts, where none of its workers runs: in a dry run, the items of the
  // sweeps before it become what taken() and overlapsEarlier() know.
  void settle() const {
    if (dryRun_) taken_.settle();
  }

  // A name of the file `st` (seen before it went, with more than one link) has gone, or
  // would go: true once, when the run has taken as many of its names as it had, so that
  // its bytes count when its last link goes and never when another name keeps them.
  bool lastLinkGone(const struct stat& st) const;

 private:
  const bool dryRun_;
  const KeepList keep_;
  Listener* const listener_;
  mutable TakenPaths taken_;  // dry run: the items so far, and what would stay of them
  mutable std::once_flag foldersChosen_;
  mutable folders::Choice folders_;
  struct Links {
    nlink_t had = 0;  // as first seen
    nlink_t gone = 0;
  };
  // Whether `path` resists for the first time in this run (by a digest of it).
  bool firstResisting(const std::string& path) const;
  mutable std::mutex resistedLock_;
  mutable std::unordered_set<std::uint64_t> resistedSeen_;
  mutable std::mutex linksLock_;
  mutable std::map<std::pair<dev_t, ino_t>, Links> links_;  // files with several names, as they go
};

}  // namespace Cleaner::detail
