#pragma once
// How the sweeps of one clean or preview act, shared by every worker of their walks:
// whether they remove or only list what would go, which paths the keep list spares, and
// who hears of every item handed to the remover and of every entry that stayed. A clean
// without a context removes and tells nobody, as it always did.
#include <cstdint>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "cleaner/cleaner.hpp"
#include "cleaner/keep.hpp"

namespace Cleaner::detail {

class Listener {
 public:
  virtual ~Listener() = default;
  // An entry that a sweep handed to the remover, once done: the bytes that went (or would
  // go), whether part of it stayed, and its own modification time in seconds.
  virtual void item(const std::string& path, std::int64_t bytes, bool partial, std::int64_t modified) = 0;
  // An entry of an item that stayed, and why (never for one the rules keep: a kept path,
  // one written since it was chosen).
  virtual void resisted(const std::string& path, Why why, int error) = 0;
};

class Context {
 public:
  Context(bool dryRun, KeepList keep, Listener* listener)
      : dryRun_(dryRun), keep_(std::move(keep)), listener_(listener) {}

  bool dryRun() const { return dryRun_; }
  const KeepList& keep() const { return keep_; }
  // Whether paths must be followed at all: to report, or to compare with the keep list.
  bool wantsPaths() const { return listener_ || !keep_.empty(); }

  // From any worker.
  void item(const std::string& path, std::int64_t bytes, bool partial, std::int64_t modified);
  void resisted(const std::string& path, Why why, int error);

  // In a dry run, whether an earlier item of the run already took `path`, so that where
  // two categories' folders overlap the preview lists it once, as the clean would find it
  // gone: it lies below an item that went whole, or below one that went in part without
  // holding or lying below what stayed of it.
  bool taken(const std::string& path) const;
  // In a dry run, whether an earlier item lies at or below `path`, or `path` lies below
  // one that went in part: the entries below `path` must then be asked taken() one by one.
  bool overlapsEarlier(const std::string& path) const;

  // A name of the file `st` (seen before it went, with more than one link) has gone, or
  // would go: true once, when the run has taken as many of its names as it had, so that
  // its bytes count when its last link goes and never when another name keeps them.
  bool lastLinkGone(const struct stat& st);

 private:
  const bool dryRun_;
  const KeepList keep_;
  Listener* const listener_;
  mutable std::mutex lock_;
  // Ordered with std::less<> so that a prefix of a path is looked up without a copy.
  using Paths = std::set<std::string, std::less<>>;
  Paths gone_;       // dry run: items that would go whole
  Paths partial_;    // dry run: items that would go in part
  Paths resisting_;  // dry run: what would stay of them
  struct Links {
    nlink_t had = 0;  // as first seen
    nlink_t gone = 0;
  };
  std::mutex linksLock_;
  std::map<std::pair<dev_t, ino_t>, Links> links_;  // files with several names, as they go
};

// The context of the sweeps started on this thread, or null.
Context* currentContext();

// Makes `context` current on this thread while it lives.
class ContextScope {
 public:
  explicit ContextScope(Context* context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  Context* previous_;
};

// A context of its own for a sweep started outside a run (a primitive called by itself),
// so that it too follows the names of files with several links; nothing when a run's
// context is current.
class ContextIfNone {
 public:
  ContextIfNone() {
    if (currentContext()) return;
    own_.emplace(false, KeepList(), nullptr);
    scope_.emplace(&*own_);
  }

 private:
  std::optional<Context> own_;
  std::optional<ContextScope> scope_;
};

}  // namespace Cleaner::detail
