// A client process that writes rows through ODBC, for the tests of several processes writing at once.
// Usage (the password of a throw-away test server):
//   BroadbaseWriter DSN USER PASSWORD TAG COUNT
//       half the rows one by one, each its own transaction, the other half in one transaction
//   BroadbaseWriter DSN USER PASSWORD TAG COUNT BATCH START_FOLDER
//       a fresh connection with autocommit off that first asks for the server's types and for its
//       table, as applications do when they start; then it says it is ready (START_FOLDER/TAG.ready),
//       waits for the common start (START_FOLDER/go) and writes the rows in transactions of BATCH.
//       Every transaction must succeed at its first try.
//   BroadbaseWriter DSN USER PASSWORD --crash STATEMENT
//       runs the statement with autocommit off and dies before the commit, as a crash would end it
//   BroadbaseWriter DSN USER PASSWORD --remake TABLE STOP_FILE COLUMNS...
//       drops the table and makes it anew with each list of columns in turn ("(A INTEGER, ...)"), over
//       and over, until STOP_FILE is there; STOP_FILE.started appears after the first round
#include "OdbcClient.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {

std::string insertOf(const std::string& tag, int n)
{
    return "INSERT INTO GENERIC.LOG (TAG, N) VALUES ('" + tag + "', " + std::to_string(n) + ")";
}

// What an application asks of the catalogue before its first statement.
void lookAround(bbtest::Connection& db)
{
    {
        bbtest::Statement types(db);
        types.check(SQLGetTypeInfo(types.h, SQL_ALL_TYPES), "SQLGetTypeInfo");
        types.rows();
    }
    bbtest::Statement tables(db);
    tables.check(SQLTables(tables.h, nullptr, 0, (SQLCHAR*)"GENERIC", SQL_NTS, (SQLCHAR*)"LOG", SQL_NTS, nullptr, 0),
                 "SQLTables");
    if (tables.rows().size() != 1)
        throw std::runtime_error("the table GENERIC.LOG is not listed");
}

void writeInBatches(bbtest::Connection& db, const std::string& tag, int count, int batch,
                    const std::filesystem::path& start)
{
    db.setAutocommit(false);
    lookAround(db);
    std::ofstream(start / (tag + ".ready")).close();
    while (!std::filesystem::exists(start / "go"))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int first = 0; first < count; first += batch) {
        for (int n = first; n < first + batch && n < count; ++n) {
            bbtest::Diagnostic d;
            if (!SQL_SUCCEEDED(db.exec(insertOf(tag, n), &d)))
                throw std::runtime_error("the transaction of row " + std::to_string(first) + " failed: " + d.state
                                         + " " + d.message);
        }
        if (!SQL_SUCCEEDED(db.commit()))
            throw std::runtime_error("commit failed: " + db.diag().state + " " + db.diag().message);
    }
}

// Another session's schema changes, made as fast as they go.
int remakeTable(bbtest::Connection& db, const std::string& table, const std::filesystem::path& stop,
                const std::vector<std::string>& definitions)
{
    long rounds = 0;
    for (; !std::filesystem::exists(stop); ++rounds) {
        db.run("DROP TABLE " + table);
        db.run("CREATE TABLE " + table + " " + definitions[static_cast<std::size_t>(rounds) % definitions.size()]);
        if (rounds == 0)
            std::ofstream(stop.string() + ".started").close();
    }
    std::cout << table << " made anew " << rounds << " times" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[4]) == "--crash") {
        try {
            bbtest::Connection db;
            db.open(argv[1], argv[2], argv[3]);
            db.setAutocommit(false);
            bbtest::Diagnostic d;
            if (!SQL_SUCCEEDED(db.exec(argv[5], &d)))
                std::cout << d.state << " " << d.native << std::endl;
            std::raise(SIGKILL);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
        }
        return 1;
    }
    if (argc >= 8 && std::string(argv[4]) == "--remake") {
        try {
            bbtest::Connection db;
            db.open(argv[1], argv[2], argv[3]);
            return remakeTable(db, argv[5], argv[6], std::vector<std::string>(argv + 7, argv + argc));
        } catch (const std::exception& e) {
            std::cerr << "remaking " << argv[5] << ": " << e.what() << "\n";
            return 1;
        }
    }
    if (argc != 6 && argc != 8) {
        std::cerr << "usage: BroadbaseWriter DSN USER PASSWORD TAG COUNT [BATCH START_FOLDER]\n"
                     "       BroadbaseWriter DSN USER PASSWORD --crash STATEMENT\n"
                     "       BroadbaseWriter DSN USER PASSWORD --remake TABLE STOP_FILE COLUMNS...\n";
        return 2;
    }
    const std::string tag = argv[4];
    const int count = std::stoi(argv[5]);
    try {
        bbtest::Connection db;
        db.open(argv[1], argv[2], argv[3]);
        if (argc == 8) {
            writeInBatches(db, tag, count, std::stoi(argv[6]), argv[7]);
            return 0;
        }
        // half the rows one by one, each its own transaction; the other half in one transaction
        for (int i = 0; i < count / 2; ++i)
            db.run(insertOf(tag, i));
        db.setAutocommit(false);
        for (int i = count / 2; i < count; ++i)
            db.run(insertOf(tag, i));
        if (!SQL_SUCCEEDED(db.commit()))
            throw std::runtime_error("commit failed: " + db.diag().message);
    } catch (const std::exception& e) {
        std::cerr << tag << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
