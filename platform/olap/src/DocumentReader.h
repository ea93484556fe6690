#pragma once

// Reading a database document with checks: every value is checked for its type and range, unknown
// members are refused, and a failure names the file, the object (database > cube 'Sales' >
// measure 2) and what is wrong.
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace olap::detail {

// Keeps the members of an object in the order of the document, so that the checks meet them, and
// report the first fault, in the order a reader of the document would.
using Json = nlohmann::ordered_json;

class DocumentReader {
public:
    DocumentReader(QString filePath, QString source);

    // Raises DocumentMalformed for the object being read.
    [[noreturn]] void fail(const QString& problem, const std::string& pointer = {}) const;

    // Names the object being read, for the messages, while it lives: "database", "cube 3" (a word
    // and a number) or "cube 'Sales'" (a word and a name). The text is made only for a message.
    class Scope {
    public:
        Scope(DocumentReader& reader, QString word);
        Scope(DocumentReader& reader, QString word, qsizetype number);
        Scope(DocumentReader& reader, QString word, QString name);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // Names the object by its name once that is known.
        void rename(QString word, QString name);

    private:
        DocumentReader& reader_;
    };

private:
    struct Context {
        QString word;
        QString name;            // null: not named (yet)
        qsizetype number = -1;   // -1: no number
        QString text() const;
    };

    QString filePath_;
    QString source_;
    QList<Context> context_;
};

// The members of one JSON object. An absent member and a null one give the default.
class ObjectReader {
public:
    ObjectReader(const DocumentReader& reader, const Json& value, std::string pointer);

    // The required, non-empty "name".
    QString name();
    QString text(const char* key);
    // A list of names (references to other objects).
    QStringList names(const char* key);
    int integer(const char* key, int min, int max, int fallback = 0);
    double number(const char* key);
    bool flag(const char* key, bool fallback = false);
    QDateTime dateTime(const char* key);
    const Json* array(const char* key);
    const Json* object(const char* key);
    bool has(const char* key) const;

    // Refuses the members that no read asked for.
    void finish() const;

    const std::string& pointer() const { return pointer_; }
    std::string pointerOf(const std::string& key) const { return pointer_ + "/" + key; }
    std::string pointerOf(const std::string& key, std::size_t index) const
    {
        return pointerOf(key) + "/" + std::to_string(index);
    }
    [[noreturn]] void fail(const QString& problem, const char* key = nullptr) const;

private:
    const Json* member(const char* key);

    const DocumentReader& reader_;
    const Json& value_;
    std::string pointer_;
    std::vector<const char*> used_;  // the members asked for; an object has a few
};

QString jsonTypeText(const Json& value);
// The text of a fault that the JSON library raised over the text from begin to end, without the
// library's tag, and with the place of the fault ("at line 3, column 20") where the library's own
// text leaves it out (a number beyond the range of a number): "at column 20" for a text of one
// line. An empty text: no place.
QString jsonFaultText(const Json::exception& fault, const char* begin, const char* end, bool oneLine = false);
// A name that can stand in a repository: not empty, without control characters.
bool isValidName(const QString& name);

} // namespace olap::detail
