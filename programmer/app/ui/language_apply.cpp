#include "programmer/app/ui/language_apply.h"

#include "programmer/app/language_map.h"
#include "programmer/lang/lang.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <map>

namespace brennik {
namespace {

using Key = std::pair<QString, QString>;

const std::multimap<Key, const TextMapping*>& Index()
{
    static const std::multimap<Key, const TextMapping*> index = [] {
        std::multimap<Key, const TextMapping*> i;
        for (const TextMapping& m : LanguageMap()) i.emplace(Key{m.window, m.object}, &m);
        return i;
    }();
    return index;
}

// A page of a tab widget sits in the widget's stack.
QTabWidget* TabsOf(QWidget* page)
{
    QWidget* stack = page->parentWidget();
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

void Apply(QObject* object, const TextMapping& m, int language)
{
    auto text = [&](bool mnemonic) { return QString::fromStdString(MappedText(m, language, mnemonic)); };
    if (m.role == TextRole::Hint) {
        if (auto* a = qobject_cast<QAction*>(object)) a->setToolTip(text(false));
        else if (auto* w = qobject_cast<QWidget*>(object)) w->setToolTip(text(false));
        return;
    }
    if (m.role == TextRole::Item) {
        if (auto* c = qobject_cast<QComboBox*>(object); c && m.item < c->count()) c->setItemText(m.item, text(false));
        else if (auto* g = qobject_cast<QGroupBox*>(object)) {
            const auto buttons = g->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
            if (m.item < buttons.size()) buttons[m.item]->setText(text(true));
        }
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->objectName() == m.window && widget->isWindow()) {
        widget->setWindowTitle(text(false));
    } else if (auto* a = qobject_cast<QAction*>(object)) {
        a->setText(text(true));
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text(true));
    } else if (auto* b = qobject_cast<QAbstractButton*>(object)) {
        b->setText(text(true));
    } else if (auto* g = qobject_cast<QGroupBox*>(object)) {
        g->setTitle(text(true));
    } else if (auto* l = qobject_cast<QLabel*>(object)) {
        l->setText(text(l->buddy() != nullptr));
    } else if (QTabWidget* tabs = widget ? TabsOf(widget) : nullptr) {
        tabs->setTabText(tabs->indexOf(widget), text(true));
    }
}

}  // namespace

QString LanguageWindowOf(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent())
        if (qobject_cast<const QDialog*>(o) || qobject_cast<const QMainWindow*>(o)) return o->objectName();
    return {};
}

void ApplyLanguage(QWidget* root, int language)
{
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    const auto& index = Index();
    for (QObject* o : objects) {
        if (o->objectName().isEmpty()) continue;
        const auto [first, last] = index.equal_range(Key{LanguageWindowOf(o), o->objectName()});
        for (auto it = first; it != last; ++it) Apply(o, *it->second, language);
    }
}

TzqCodePage WindowCodePage()
{
    return CurrentLanguage() == LangRussian ? TzqCodePage::Cyrillic : TzqCodePage::Western;
}

}  // namespace brennik
