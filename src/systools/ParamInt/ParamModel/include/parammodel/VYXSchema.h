#pragma once

#include "parammodel/Types.h"

#include <QString>

namespace parammodel {

// One warehouse schema of a load cluster: where the cluster's script polls for the schema's data
// files, where the FTP host keeps them, and whether the cluster loads the schema at all.
//
// Every setter compares exactly and marks Dirty only when the value really changes; nothing but
// setDirty ever clears the flag.
class VYXSchema {
public:
    VYXSchema() = default;
    VYXSchema(const VYXSchema&) = delete;
    VYXSchema& operator=(const VYXSchema&) = delete;

    bool Dirty() const { return dirty_; }
    void setDirty(bool bNewValue) { dirty_ = bNewValue; }

    // The key under which the schema sits in its list is the name it had when it was added.
    const QString& Name() const { return name_; }
    void setName(const QString& sNewValue);

    // The directory on the database server that is polled for the schema's data files.
    const QString& ReadDir() const { return readDir_; }
    void setReadDir(const QString& newReaddir);

    // The file-pool directory on the FTP host.
    const QString& FilePoolDir() const { return filePoolDir_; }
    void setFilePoolDir(const QString& newFilePoolDir);

    // The cluster's script loads the schema only when it is selected.
    bool Selected() const { return selected_; }
    void setSelected(bool NewSelected);

    // Writes name, directories and selection into schema through its setters, then gives it this
    // schema's Dirty, so that the target ends up flagged exactly as this one. No object: nothing.
    void CopySchema(const VYXSchemaPtr& schema) const;

    // True when schema holds an object with the same name, directories (exact texts) and selection.
    bool EqualSchema(const VYXSchemaPtr& schema) const;

private:
    bool dirty_ = false;
    QString name_;
    QString readDir_;
    QString filePoolDir_;
    bool selected_ = false;
};

} // namespace parammodel
