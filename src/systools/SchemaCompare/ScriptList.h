#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class DiffEnvironment;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The scripts of one comparison side as a list of schema and script names; the user picks one by
// clicking its row.
class ScriptList : public QWidget {
    Q_OBJECT
public:
    explicit ScriptList(QWidget* parent = nullptr);

    // The picked script's schema and name. Only while SettingsOK holds; otherwise host::Error.
    QString schema() const;
    QString script() const;

    void BindTo(DiffEnvironment* side);
    void setLabel(const QString& caption);
    // Reads the list anew from the bound side; afterwards nothing is picked.
    void RefreshImage();
    // True when a script is picked: by a click on its row, or by a key that selects it.
    bool SettingsOK() const { return !SelectedKey.isEmpty(); }
    // Sorts by a column (counted from 0), in the order opposite to the last sort.
    void ColumnClick(int column);

signals:
    void HeaderClick(int column);
    void ItemClick(QTreeWidgetItem* item);

private:
    void SetupColumns();
    void ReloadList();
    void FillList();
    void AddScriptRow(const QString& schema, const QString& script);
    QString keyPart(int index) const;

    QLabel* lblScripts;
    QTreeWidget* lstScripts;
    QPointer<DiffEnvironment> mEnv;
    QString SelectedKey;
    QSet<QString> rowKeys_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
