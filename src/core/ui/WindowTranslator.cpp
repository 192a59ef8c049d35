#include "core/ui/WindowTranslator.h"

#include "core/Translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

namespace velmora {

namespace {
QString entryFor(const QString& section, const QObject* o, bool self)
{
    const Translator& t = AppTranslator();
    QString text = t.sectionText(section, self ? QStringLiteral("Self") : o->objectName());
    if (text.isEmpty()) {
        const int tag = o->property("tag").toInt();
        if (tag > 0) text = t.text(tag, QString());
    }
    return text;
}

void apply(QObject* o, const QString& entry, bool self)
{
    if (entry.isEmpty()) return;
    const qsizetype tilde = entry.indexOf(QLatin1Char('~'));
    const QString caption = tilde < 0 ? entry : entry.left(tilde);
    const QString hint = tilde < 0 ? QString() : entry.mid(tilde + 1);
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    if (!hint.isEmpty()) w->setToolTip(hint);
    const QStringList parts = caption.split(QLatin1Char('|'));
    if (self) {
        w->setWindowTitle(caption);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(caption);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(caption);
    } else if (auto* tw = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tw->count() && i < parts.size(); ++i)
            tw->setTabText(i, parts.at(i));
    } else if (auto* tb = qobject_cast<QTableWidget*>(w)) {
        for (int i = 0; i < tb->columnCount() && i < parts.size(); ++i)
            if (auto* item = tb->horizontalHeaderItem(i)) item->setText(parts.at(i));
    } else if (auto* tr = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < tr->columnCount() && i < parts.size(); ++i)
            tr->headerItem()->setText(i, parts.at(i));
    }
}
} // namespace

void TranslateWindow(QWidget* window)
{
    if (!window) return;
    const QString section =
        QString::fromLatin1(window->metaObject()->className()).section(QStringLiteral("::"), -1);
    apply(window, entryFor(section, window, true), true);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* c : children) {
        if (!c->objectName().isEmpty() || c->property("tag").toInt() > 0)
            apply(c, entryFor(section, c, false), false);
    }
}

void TranslateAllWindows()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        TranslateWindow(w);
}

} // namespace velmora
