#pragma once
// The stored keep list as the window shows it, and whether it is lost (the settings file is
// damaged and its keep entries cannot all be made out; then no clean runs). Every edit is
// one transaction of the store; each says so through edited(), after which the preview
// scans again.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

namespace viewmodel {

class KeepList : public QObject {
  Q_OBJECT
  // Each path written for people.
  Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)
  // What the user must hear of a damaged settings file, naming it: why no clean runs
  // while its keep list or selection cannot be read, else which settings read as their
  // defaults (Cz::damageText); "" for a sound file.
  Q_PROPERTY(QString lostText READ lostText NOTIFY lostTextChanged)

 public:
  using QObject::QObject;

  QStringList paths() const;
  QString lostText() const { return lostText_; }
  const std::vector<std::string>& entries() const { return entries_; }

  // Reads the list and whether it is lost afresh from the store; returns the list.
  const std::vector<std::string>& reread();
  // Adds `path` (absolute, valid UTF-8) unless the list holds it.
  void keep(const std::string& path);

  // Adds a folder the user chose (a file: URL).
  Q_INVOKABLE void add(const QUrl& folder);
  // Removes entry `index` of paths.
  Q_INVOKABLE void remove(int index);

 signals:
  void pathsChanged();
  void lostTextChanged();
  void edited();  // after an edit, entries() as stored: the preview scans with them

 private:
  // What the window shows when the store could not be written and `change` never ran: the
  // list as stored (an edit the user asked for and expects to see, or see fail), or
  // nothing new (an add that may have been refused as already there).
  enum class Unwritten { Show, Stay };
  // Lets `change` edit the stored list in one transaction and publishes the list as stored
  // afterwards when `change` says it changed it, or as `unwritten` says.
  void edit(Unwritten unwritten, const std::function<bool(std::vector<std::string>&)>& change);
  void setEntries(std::vector<std::string> entries);

  std::vector<std::string> entries_;  // as last read from the store
  QString lostText_;
};

}  // namespace viewmodel
