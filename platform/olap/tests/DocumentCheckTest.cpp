// A malformed document is refused at Connect with a message that names the file, the object and
// what is wrong.
#include "TestRepository.h"

using namespace olap;
using olap::test::TestRepository;

namespace {

// One refused document. The label is shown through SCOPED_TRACE. Each fragment must appear
// somewhere in the error description, so one case can check, for example, both the wording of the
// fault and its "(at …)" location.
struct Malformed {
    const char* what;
    const char* document;
    std::vector<const char*> fragments; // each must be in the message
};

// Parse errors give a line and column. Every other message names the chain of objects, as
// "database 'Shop' > cube 'Sales' > …", and some add an "(at /…)" location whose list indexes
// count from 0. An object without a name is named by its 1-based position, so the second role
// (index 1) is "role 2". Name clashes ignore case, and a private dimension's full name is
// "<cube>^<name>". That makes cube Sales's "Pay" collide with the shared "Sales^Pay".
const Malformed malformedDocuments[] = {
    {"not JSON", R"({ "name": "Shop", })", {"not valid JSON: parse error at line 1, column 19"}},
    {"empty file", "", {"not valid JSON"}},
    {"number beyond the range of a number",
     "{ \"name\": \"Shop\",\n  \"cubes\": [ { \"name\": \"Sales\", \"estimatedRows\": 1e400 } ] }",
     {"not valid JSON: number overflow parsing '1e400' at line 2, column 50"}},
    {"negative number beyond the range of a number",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales", "customProperties": { "Rows": -2E+999 } } ] })",
     {"not valid JSON: number overflow parsing '-2E+999' at line 1, column 79"}},
    {"not an object", R"([ 1, 2 ])", {"database: an object was expected, not a list (at /)"}},
    {"no name", R"({ "description": "x" })", {"database: the member \"name\" is missing"}},
    {"empty name", R"({ "name": "" })", {"\"name\" must not be empty"}},
    {"unknown member",
     R"({ "name": "Shop", "dimensions": [ { "name": "Time", "procesState": 1 } ] })",
     {"database 'Shop' > shared dimension 'Time': unknown member \"procesState\" (at /dimensions/0/procesState)"}},
    {"wrong type",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales", "measures": [ { "name": "Amount", "aggregateFunction": "sum" } ] } ] })",
     {"database 'Shop' > cube 'Sales' > measure 'Amount': \"aggregateFunction\" must be a whole number",
      "not a text (at /cubes/0/measures/0/aggregateFunction)"}},
    {"object without a name in a list",
     R"({ "name": "Shop", "roles": [ { "name": "A" }, { "userList": "x" } ] })",
     {"database 'Shop' > role 2: the member \"name\" is missing"}},
    {"out of range",
     R"({ "name": "Shop", "dimensions": [ { "name": "T", "levels": [ { "name": "Y", "columnSize": 40000 } ] } ] })",
     {"shared dimension 'T' > level 'Y': \"columnSize\" must be a whole number from -32768 to 32767, not 40000"}},
    {"fraction where a whole number belongs",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales", "olapMode": 1.5 } ] })",
     {"cube 'Sales': \"olapMode\" must be a whole number"}},
    {"bad date",
     R"({ "name": "Shop", "dimensions": [ { "name": "T", "lastProcessed": "yesterday" } ] })",
     {"\"lastProcessed\" must be a date and time", "'yesterday'"}},
    {"unknown shared dimension",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales", "dimensions": [ { "shared": "Tiem" } ] } ] })",
     {"cube 'Sales' > dimension 'Tiem': 'Tiem' is not a shared dimension of the database"}},
    {"unknown data source",
     R"({ "name": "Shop", "dimensions": [ { "name": "T", "dataSource": "DW" } ] })",
     {"shared dimension 'T': the data source 'DW' is not a data source of the database"}},
    {"names differing only in case",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales" }, { "name": "SALES" } ] })",
     {"cube 'SALES': another cube is already named 'SALES'"}},
    {"private name clashing with a shared one",
     R"({ "name": "Shop", "dimensions": [ { "name": "Sales^Pay" } ],
          "cubes": [ { "name": "Sales", "dimensions": [ { "name": "Pay" } ] } ] })",
     {"private dimension 'Pay': another dimension is already named 'Sales^Pay'"}},
    {"virtual cube over an unknown cube",
     R"({ "name": "Shop", "cubes": [ { "name": "V", "subType": 1, "sourceCubes": [ "Nope" ] } ] })",
     {"virtual cube 'V': 'Nope' is not a regular cube of the database (at /cubes/0/sourceCubes/0)"}},
    {"virtual cube over a private dimension of another cube",
     R"({ "name": "Shop", "cubes": [ { "name": "A", "dimensions": [ { "name": "P" } ] }, { "name": "B" },
          { "name": "V", "subType": 1, "sourceCubes": [ "B" ], "dimensions": [ "A^P" ] } ] })",
     {"'A^P' is neither a shared dimension of the database nor a private dimension of a source cube"}},
    {"partitions of a virtual cube",
     R"({ "name": "Shop", "cubes": [ { "name": "V", "subType": 1, "partitions": [] } ] })",
     {"a virtual cube has no partitions"}},
    {"slice of an unknown level",
     R"({ "name": "Shop", "dimensions": [ { "name": "T", "levels": [ { "name": "Year" } ] } ],
          "cubes": [ { "name": "Sales", "dimensions": [ { "shared": "T" } ],
                       "partitions": [ { "name": "P", "slices": [ { "dimension": "T", "level": "Yaer", "value": "1" } ] } ] } ] })",
     {"cube 'Sales' > partition 'P' > slice 1: the dimension 'T' has no level 'Yaer'"}},
    {"processing error on a partition",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales", "partitions": [ { "name": "P", "processError": "x" } ] } ] })",
     {"partition 'P': unknown member \"processError\""}},
    {"custom property of a wrong kind",
     R"({ "name": "Shop", "cubes": [ { "name": "Sales", "customProperties": { "SchemaLayout": [ 1 ] } } ] })",
     {"a custom property must be a text, a number or true or false, not a list (at /cubes/0/customProperties/SchemaLayout)"}},
};

// Each case gets its own repository and server, so no earlier case's file is present at Connect.
// The refusal must be a DocumentMalformed error whose description starts with the document's path
// and whose source is "OlapServer.Connect".
TEST(DocumentCheck, AMalformedDocumentIsRefusedWithAMessageThatLocatesTheFault)
{
    for (const Malformed& malformed : malformedDocuments) {
        SCOPED_TRACE(malformed.what);
        TestRepository repository;
        // write returns the path of the file it created, which the message prefix must quote.
        const QString path = repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), malformed.document);
        OlapServer server;
        const OlapError error =
            test::expectError(ErrorCode::DocumentMalformed, [&] { server.Connect(QStringLiteral("srv")); });
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("OLAP database document '%1': ").arg(path)))
            << qPrintable(error.description());
        for (const char* fragment : malformed.fragments)
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(fragment)))
                << "missing: " << fragment << "\nmessage: " << qPrintable(error.description());
        EXPECT_EQ(error.source(), QStringLiteral("OlapServer.Connect"));
    }
}

// Both documents sit in one server folder, so the server shows one database for each. A "cubes" of
// null is accepted in the smallest document.
TEST(DocumentCheck, TheShopDocumentAndTheSmallestDocumentAreAccepted)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
    repository.write(QStringLiteral("srv"), QStringLiteral("tiny.json"), R"({ "name": "Tiny", "cubes": null })");
    EXPECT_EQ(test::connectTo(QStringLiteral("srv"))->ChildStores().Count(), 2);
}

} // namespace
