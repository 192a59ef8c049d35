/*
 * Translates widgets in two ways. TranslateWindow looks up each widget in a section named after
 * the window's class: by object name, or "Self" for the window itself, falling back to the
 * numbered text in its "tag" property. apply splits the entry into caption and tooltip and sets
 * them according to the widget's type. RetranslateShownTexts works back from displayed strings:
 * any text found in before is replaced by the current language's text for that number. This covers
 * every top-level window, its child widgets and its actions. TranslateAllWindows runs
 * TranslateWindow on every top-level widget.
 */
#include "core/ui/WindowTranslator.h"

#include "core/Translation.h"
#include "core/TranslationMemory.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>
#include <optional>

namespace velmora {

namespace {
QString entryFor(const QString& section, const QObject* o, bool self)
{
    const Translator& t = AppTranslator();
    QString text = t.sectionText(section, self ? QStringLiteral("Self") : o->objectName());
    if (text.isEmpty()) {
        // The tag is consulted only when the section has no entry, and only a positive tag counts.
        const int tag = o->property("tag").toInt();
        if (tag > 0) text = t.text(tag, QString());
    }
    return text;
}

void apply(QObject* o, const QString& entry, bool self)
{
    // A missing translation leaves the widget's current text in place instead of blanking it.
    if (entry.isEmpty()) return;
    // The split happens at the first "~": "Save~Writes the row" gives caption "Save" and hint
    // "Writes the row". Later tildes stay in the hint.
    const qsizetype tilde = entry.indexOf(QLatin1Char('~'));
    const QString caption = tilde < 0 ? entry : entry.left(tilde);
    const QString hint = tilde < 0 ? QString() : entry.mid(tilde + 1);
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    // An entry without a hint keeps the existing tooltip.
    if (!hint.isEmpty()) w->setToolTip(hint);
    const QStringList parts = caption.split(QLatin1Char('|'));
    // The window itself is tested first and takes the whole caption, "|" included, as its title,
    // whatever widget type it is.
    if (self) {
        w->setWindowTitle(caption);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(caption);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(caption);
    } else if (auto* tw = qobject_cast<QTabWidget*>(w)) {
        // Extra parts or extra tabs are ignored: "A|B|C" on a two-tab widget sets only "A" and
        // "B".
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
    // The namespace is stripped, e.g. "velmora::TfrmWorkstations" gives the section
    // "TfrmWorkstations".
    const QString section =
        QString::fromLatin1(window->metaObject()->className()).section(QStringLiteral("::"), -1);
    apply(window, entryFor(section, window, true), true);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* c : children) {
        // Widgets with neither an object name nor a positive tag have no key and are skipped.
        if (!c->objectName().isEmpty() || c->property("tag").toInt() > 0)
            apply(c, entryFor(section, c, false), false);
    }
}

void RetranslateShownTexts(const QHash<QString, int>& before)
{
    const Translator& t = AppTranslator();
    // The text now for one shown before; none when it was not a numbered text.
    const auto now = [&](const QString& shown) -> std::optional<QString> {
        const auto it = before.constFind(shown);
        // Empty texts are never matched, so blank fields stay blank even if before holds an empty
        // key.
        if (shown.isEmpty() || it == before.cend()) return std::nullopt;
        return t.text(it.value(), AskedFallback(it.value()));
    };
    const auto redo = [&](const QString& shown, const auto& set) {
        if (const auto n = now(shown)) set(*n);
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        // The top-level widget is added in front so its own title and tooltip are redone too.
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            redo(w->windowTitle(), [w](const QString& s) { w->setWindowTitle(s); });
            redo(w->toolTip(), [w](const QString& s) { w->setToolTip(s); });
            // Title and tooltip are redone for every widget; the remaining text is handled only by
            // the first matching type in this chain.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                redo(b->text(), [b](const QString& s) { b->setText(s); });
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                redo(l->text(), [l](const QString& s) { l->setText(s); });
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                redo(g->title(), [g](const QString& s) { g->setTitle(s); });
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                redo(e->placeholderText(), [e](const QString& s) { e->setPlaceholderText(s); });
            } else if (auto* tw = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < tw->count(); ++i)
                    redo(tw->tabText(i), [tw, i](const QString& s) { tw->setTabText(i, s); });
            } else if (auto* tb = qobject_cast<QTableWidget*>(w)) {
                for (int i = 0; i < tb->columnCount(); ++i)
                    if (QTableWidgetItem* item = tb->horizontalHeaderItem(i))
                        redo(item->text(), [item](const QString& s) { item->setText(s); });
            } else if (auto* tr = qobject_cast<QTreeWidget*>(w)) {
                for (int i = 0; i < tr->columnCount(); ++i)
                    redo(tr->headerItem()->text(i),
                         [tr, i](const QString& s) { tr->headerItem()->setText(i, s); });
            } else if (auto* m = qobject_cast<QMenu*>(w)) {
                redo(m->title(), [m](const QString& s) { m->setTitle(s); });
            }
        }
        // Actions are not widgets, so they are gathered separately; this covers menu and toolbar
        // entries.
        for (QAction* a : top->findChildren<QAction*>())
            redo(a->text(), [a](const QString& s) { a->setText(s); });
    }
}

void TranslateAllWindows()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        TranslateWindow(w);
}

} // namespace velmora
