#pragma once
// What the platform check cannot foresee, a display that is named but does not answer say,
// Qt reports while the QGuiApplication is built: warnings, then a fatal message and an
// abort. While a QuietStart lives, Qt's messages are held back, and a fatal one ends the
// process with status 1 and one line that gives the first of them. Its end, or done(), lets
// Qt's messages through again, the held ones first.
namespace app {

class QuietStart {
 public:
  QuietStart();
  ~QuietStart();
  QuietStart(const QuietStart&) = delete;
  QuietStart& operator=(const QuietStart&) = delete;

  void done();

 private:
  bool active_ = true;
};

}  // namespace app
