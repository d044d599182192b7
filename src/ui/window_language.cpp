#include "ui/window_language.hpp"

#include <QTranslator>

#include "platform/language.hpp"
#include "platform/translation.hpp"

namespace ui {
namespace {

// en.po's texts have no context; lrelease keeps them under the empty one.
std::string fromTranslators(const char* source) { return QCoreApplication::translate("", source).toStdString(); }

void install(QCoreApplication& application, const QString& catalogue) {
  auto* translator = new QTranslator(&application);
  if (translator->load(catalogue))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

void useWindowLanguage(QCoreApplication& application) {
  const platform::Language language = platform::messageLanguage();
  if (language == platform::Language::Chinese) return;
  const QString name = QString::fromUtf8(platform::catalogueName(language).data(),
                                         static_cast<qsizetype>(platform::catalogueName(language).size()));
  install(application, QStringLiteral(":/i18n/tavrin_") + name + QStringLiteral(".qm"));
  install(application, QStringLiteral(":/i18n/") + name + QStringLiteral(".qm"));
  platform::setTranslator(fromTranslators);
}

}  // namespace ui
