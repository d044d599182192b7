#include "app/window/quiet_start.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/translation.hpp"

namespace app {
namespace {

struct Held {
  QtMsgType type;
  QByteArray category;  // the context's own may not outlive the message
  QString text;
};

std::mutex heldLock;
std::vector<Held> held;
QtMessageHandler previous = nullptr;

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard lock(heldLock);
  if (type != QtFatalMsg) {
    held.push_back({type, context.category, text});
    return;
  }
  // The first message says why (the fatal one is a page about plugins). Ended here, since
  // Qt aborts once the handler returns; nothing half built is destroyed.
  const QString why = held.empty() ? text.section(u'\n', 0, 0) : held.front().text;
  const QByteArray said = why.simplified().toUtf8();
  const std::string line =
      platform::filled(platform::tr("tavrin：窗口无法打开：%1"),
                       {platform::filled(platform::tr("Qt 的平台无法启动（%1）"), {said.constData()})});
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

QuietStart::QuietStart() { previous = qInstallMessageHandler(hold); }

QuietStart::~QuietStart() { done(); }

void QuietStart::done() {
  if (!active_) return;
  active_ = false;
  qInstallMessageHandler(previous);
  const std::lock_guard lock(heldLock);
  for (const Held& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  held.clear();
}

}  // namespace app
