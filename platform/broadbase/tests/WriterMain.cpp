// A client process that writes rows through ODBC, for the tests of several processes writing at once.
// Usage: BroadbaseWriter DSN USER PASSWORD TAG COUNT  (the password of a throw-away test server)
#include "OdbcClient.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: BroadbaseWriter DSN USER PASSWORD TAG COUNT\n";
        return 2;
    }
    const std::string tag = argv[4];
    const int count = std::stoi(argv[5]);
    try {
        bbtest::Connection db;
        db.open(argv[1], argv[2], argv[3]);
        // half the rows one by one, each its own transaction; the other half in one transaction
        for (int i = 0; i < count / 2; ++i)
            db.run("INSERT INTO GENERIC.LOG (TAG, N) VALUES ('" + tag + "', " + std::to_string(i) + ")");
        db.setAutocommit(false);
        for (int i = count / 2; i < count; ++i)
            db.run("INSERT INTO GENERIC.LOG (TAG, N) VALUES ('" + tag + "', " + std::to_string(i) + ")");
        if (!SQL_SUCCEEDED(db.commit()))
            throw std::runtime_error("commit failed: " + db.diag().message);
    } catch (const std::exception& e) {
        std::cerr << tag << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
