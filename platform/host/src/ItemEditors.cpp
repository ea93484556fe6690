#include "host/ItemEditors.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

namespace host {

namespace {

class VisibleItemEditors : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor))
            box->setFrame(true);
        if (editor) {
            editor->setBackgroundRole(QPalette::Base);
            editor->setAutoFillBackground(true);
        }
        return editor;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        // A framed box needs more height than a row has; it stands over the row's middle, inside
        // the list (the first and last rows' boxes are moved in rather than cut).
        QRect area = editor->geometry();
        const int height = std::max(area.height(), editor->sizeHint().height());
        area.setTop(area.center().y() - height / 2);
        area.setHeight(height);
        if (const QWidget* list = editor->parentWidget()) {
            area.moveBottom(std::min(area.bottom(), list->height() - 1));
            area.moveTop(std::max(area.top(), 0));
        }
        editor->setGeometry(area);
    }
};

} // namespace

void useVisibleItemEditors(QAbstractItemView* view)
{
    view->setItemDelegate(new VisibleItemEditors(view));
}

} // namespace host
