// One table of types on every client: each column kind the connector maps,
// written each way (a new row, a row update, a cursor's positioned update)
// with a value and with NULL, and read back each way (a retrieve by key, a
// query, a cursor, a callback). Every cell is the value written, or the
// refusal or loss this database is known for (README: "The relational
// connector on a database of your own").
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PCliDialect.h"
#include "RealDatabaseFixture.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqCallback.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqXDO.h"

namespace {

using realdbtest::RealDatabaseTest;
using realdbtest::bytesOf;
using realdbtest::pattern;
using realdbtest::text;

// A value as the table compares it: NULL, a large object by its bytes,
// anything else by its text.
std::string shown(const TQAny& value) {
    if (value.typeCode() == TQAny::tc_null) return "NULL";
    if (value.typeCode() == TQAny::tc_dobase) {
        auto* lob = dynamic_cast<tqXDO*>(static_cast<tqDataObjectBase*>(value));
        return lob ? "lob " + bytesOf(lob->getContent()) : "(object)";
    }
    return bytesOf(value.toString());
}

std::string shown(TQDDO& row, const char* name) {
    unsigned short id = row.dataId(name);
    if (!id) return "(no item)";
    return row.isNull(id) ? "NULL" : shown(row.getData(id));
}

std::string refusal(const TQException& e) { return "refused " + std::to_string(e.errorId()); }

struct Kind {
    const char* name;
    const char* column;    // the column's type
    const char* ownColumn;  // on a database of another maker, where it names the type otherwise
    // The value written, for a data item of `type` (the data object's own
    // kind of the column, 0 where it has none).
    TQAny (*value)(TQDatastoreTabra*, unsigned short type);
    const char* literal;  // the value in SQL, for rows a refused way cannot write
};

const Kind KINDS[] = {
    {"SMALL", "SMALLINT", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(static_cast<short>(-32768)); }, "-32768"},
    {"INT", "INTEGER", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(-2147483647L); }, "-2147483647"},
    {"BIG", "BIGINT", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(TQString("9007199254740993")); },
     "9007199254740993"},
    {"DEC", "DECIMAL(9,2)", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(TQString("-1234567.50")); },
     "-1234567.50"},
    // A REAL is a double to SQLite's driver.
    {"REAL", "REAL", nullptr,
     [](TQDatastoreTabra*, unsigned short type) {
         return type == 10 ? TQAny(1.5) : TQAny(TQString("-1.234567e-05"));
     },
     "-1.234567e-05"},
    {"DBL", "DOUBLE PRECISION", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(123456789.125); }, "123456789.125"},
    {"CHR", "CHAR(8)", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(TQString("abc")); }, "'abc'"},
    {"VCHR", "VARCHAR(40)", nullptr,
     [](TQDatastoreTabra*, unsigned short) { return TQAny(TQString("O'Brien, Gr\xc3\xbc\xc3\x9f" "e")); },
     "'O''Brien, Gr\xc3\xbc\xc3\x9f" "e'"},
    {"LVCHR", "LONG VARCHAR", "TEXT",
     // TEXT there: SQLite's driver takes a LONG VARCHAR for a VARCHAR(255).
     [](TQDatastoreTabra* ds, unsigned short type) {
         if (type != 49) return TQAny(TQString(text(5000).c_str()));
         return TQAny(static_cast<tqDataObjectBase*>(new TQClobTabra(ds, TQString(text(5000).c_str()))));
     },
     nullptr},
    {"DT", "DATE", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(TQDate(2004, 5, 6)); }, "'2004-05-06'"},
    {"TM", "TIME", nullptr, [](TQDatastoreTabra*, unsigned short) { return TQAny(TQTime(5, 6, 7)); }, "'05:06:07'"},
    {"TS", "TIMESTAMP", nullptr,
     [](TQDatastoreTabra*, unsigned short) { return TQAny(TQTimestamp(2004, 5, 6, 5, 6, 7, 123456000, -1, '-')); },
     "'2004-05-06 05:06:07.123456'"},
    {"BL", "BLOB", nullptr,
     [](TQDatastoreTabra* ds, unsigned short) {
         std::string bytes = pattern(70000);
         return TQAny(static_cast<tqDataObjectBase*>(new TQBlobTabra(ds, TQString(bytes.data(), bytes.size()))));
     },
     nullptr},
    {"CL", "CLOB", nullptr,
     [](TQDatastoreTabra* ds, unsigned short) {
         return TQAny(static_cast<tqDataObjectBase*>(new TQClobTabra(ds, TQString(text(70000).c_str()))));
     },
     nullptr},
};

const char* const WAYS_IN[] = {"add", "update", "positioned"};
const char* const WAYS_OUT[] = {"retrieve", "query", "cursor", "callback"};

// What a database cannot keep: the cell it answers in place of the value
// written, a text or "refused N". With `out` empty it is the answer of
// writing by `in`; else that of reading by `out` what `in` wrote (empty:
// every way), for the value row (a refusal: the NULL row too).
struct Known {
    const char* db;  // SQL_DBMS_NAME, "-" for the stand-in, "" for every client
    const char* kind;
    const char* in;
    const char* out;
    const char* answer;
};

// The connector maps no BIGINT: a table with one cannot be made a data
// object, so neither a row nor a retrieve by key reaches it; a query reads
// it as text and a cursor changes it as text.
// SQLite's driver keeps the fractions of a time stamp to the millisecond;
// PostgreSQL fills a CHAR to its width with blanks.
const Known KNOWN[] = {
    {"", "BIG", "add", "", "refused 396"},
    {"", "BIG", "update", "", "refused 396"},
    {"", "BIG", "", "retrieve", "refused 396"},
    {"SQLite", "TS", "", "retrieve", "2004-05-06-05.06.07.123000"},
    {"SQLite", "TS", "", "query", "2004-05-06-05.06.07.123000"},
    {"SQLite", "TS", "", "cursor", "2004-05-06-05.06.07.123000"},
    {"SQLite", "TS", "", "callback", "2004-05-06-05.06.07.123000"},
    {"PostgreSQL", "CHR", "", "retrieve", "abc     "},
    {"PostgreSQL", "CHR", "", "query", "abc     "},
    {"PostgreSQL", "CHR", "", "cursor", "abc     "},
    {"PostgreSQL", "CHR", "", "callback", "abc     "},
};

// The rows each way writes: its value row and its NULL row.
int valueRow(size_t way) { return static_cast<int>(2 * way + 1); }

class Collector : public tqCallback {
public:
    long getThreshold() override { return 2; }
    int dataCallback(tqCollection* block, int last) override {
        std::unique_ptr<tqCollection> owned(block);
        std::unique_ptr<tqIterator> it(block->createIterator());
        std::vector<std::pair<long, std::string>> got;
        while (it->more()) {
            std::unique_ptr<TQDDO> row(static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next())));
            got.emplace_back(static_cast<long>(row->getDataByName("ID")), shown(*row, "V"));
        }
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& g : got) rows[g.first] = g.second;
        if (last) _done = true;
        _changed.notify_all();
        return 0;
    }
    void reportException(TQException* e) override {
        std::lock_guard<std::mutex> lock(_mutex);
        failure = refusal(*e);
        delete e;
        _done = true;
        _changed.notify_all();
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] { return _done; });
    }
    std::map<long, std::string> rows;
    std::string failure;

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _done = false;
};

class TypeTableTest : public RealDatabaseTest {
protected:
    unsigned short declared = 0;  // the data item kind of the column in the table at hand

    std::string product() const {
        std::string name = PCliDialect::of(ds->connection()->handle()).product;
        return name.empty() ? "-" : name;
    }

    std::string expected(const Kind& kind, const char* in, const char* out, bool null) {
        const std::string way(in), reading(out);
        for (const Known& k : KNOWN) {
            if ((*k.db && product() != k.db) || std::string(k.kind) != kind.name) continue;
            if (reading.empty() != !*k.out || (*k.out && reading != k.out) || (*k.in && way != k.in)) continue;
            const bool refused = std::string(k.answer).rfind("refused", 0) == 0;
            if (!null || refused) return k.answer;
        }
        if (!reading.empty() && null) return "NULL";
        if (reading.empty()) return "";
        TQAny written = kind.value(ds.get(), declared);
        std::string text = shown(written);
        if (written.typeCode() == TQAny::tc_dobase) delete static_cast<tqDataObjectBase*>(written);
        return text;
    }

    // A row written by plain SQL where a way is refused, so that the ways
    // out still have it to read.
    void insertPlain(const std::string& table, int id, const char* literal) {
        sql("INSERT INTO " + table + " (ID, V) VALUES (" + std::to_string(id) + ", " +
            (literal ? literal : "NULL") + ")");
    }

    std::string writeBy(size_t way, const std::string& table, const Kind& kind) {
        const int row = valueRow(way);
        try {
            if (way == 0) {
                for (int id : {row, row + 1}) {
                    std::unique_ptr<TQDDO> ddo(ds->createDDO(table.c_str(), 0));
                    ddo->setData(ddo->dataId("ID"), TQAny(static_cast<long>(id)));
                    if (id == row) ddo->setData(ddo->dataId("V"), kind.value(ds.get(), declared));
                    ddo->add();
                }
            } else if (way == 1) {
                insertPlain(table, row, nullptr);
                insertPlain(table, row + 1, kind.literal);
                for (int id : {row, row + 1}) {
                    std::unique_ptr<TQDDO> ddo(ds->createDDO(table.c_str(), 0));
                    ddo->setData(ddo->dataId("ID"), TQAny(static_cast<long>(id)));
                    ddo->retrieve();
                    if (id == row) ddo->setData(ddo->dataId("V"), kind.value(ds.get(), declared));
                    else ddo->setNull(ddo->dataId("V"));
                    ddo->update();
                }
            } else {
                insertPlain(table, row, nullptr);
                insertPlain(table, row + 1, kind.literal);
                std::unique_ptr<tqResultSetCursor> cursor(ds->execute(
                    ("SELECT ID, V FROM " + table + " WHERE ID >= " + std::to_string(row) + " ORDER BY ID").c_str(), 4,
                    nullptr));
                for (int id : {row, row + 1}) {
                    std::unique_ptr<TQDDO> ddo(cursor->fetchNext());
                    if (!ddo) return "(no row " + std::to_string(id) + ")";
                    if (id == row) ddo->setData(ddo->dataId("V"), kind.value(ds.get(), declared));
                    else ddo->setNull(ddo->dataId("V"));
                    cursor->updateObject(ddo.get());
                }
            }
            ds->commit();
            return "";
        } catch (const TQException& e) {
            ds->rollback();
            sql("DELETE FROM " + table + " WHERE ID >= " + std::to_string(row));
            insertPlain(table, row, kind.literal);
            insertPlain(table, row + 1, nullptr);
            return refusal(e);
        }
    }

    // The value column of every row, by each way out.
    std::map<long, std::string> readBy(const char* out, const std::string& table, std::string& failure) {
        std::map<long, std::string> rows;
        const std::string select = "SELECT ID, V FROM " + table + " ORDER BY ID";
        try {
            if (std::string(out) == "retrieve") {
                for (long id = 1; id <= 6; ++id) {
                    std::unique_ptr<TQDDO> ddo(ds->createDDO(table.c_str(), 0));
                    ddo->setData(ddo->dataId("ID"), TQAny(id));
                    ddo->retrieve();
                    rows[id] = shown(*ddo, "V");
                }
            } else if (std::string(out) == "query") {
                TQAny result = ds->evaluate(select.c_str(), 4, nullptr);
                // The collection owns its rows.
                std::unique_ptr<tqCollection> all(static_cast<tqCollection*>(result));
                std::unique_ptr<tqIterator> it(all->createIterator());
                while (it->more()) {
                    auto* row = static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next()));
                    rows[static_cast<long>(row->getDataByName("ID"))] = shown(*row, "V");
                }
            } else if (std::string(out) == "cursor") {
                std::unique_ptr<tqResultSetCursor> cursor(ds->execute(select.c_str(), 4, nullptr));
                while (TQDDO* fetched = cursor->fetchNext()) {
                    std::unique_ptr<TQDDO> row(fetched);
                    rows[static_cast<long>(row->getDataByName("ID"))] = shown(*row, "V");
                }
            } else {
                Collector collector;
                ds->executeWithCallback(select.c_str(), 4, nullptr, &collector);
                if (!collector.wait()) failure = "callback never ended";
                else if (!collector.failure.empty()) failure = collector.failure;
                ds->disconnect();  // waits for the worker to end
                ds->connect(dsn.c_str(), "bob", "bobpw", "");
                inMemory();
                rows = collector.rows;
            }
        } catch (const TQException& e) {
            failure = refusal(e);
        }
        return rows;
    }

    void inMemory() {
        TQAny twoLong(2L);
        ds->setOption(TQDatastoreTabra::OPT_LOB_ACCESS, twoLong);
    }
};

TEST_F(TypeTableTest, EveryKindArrivesAsWrittenOrAsItsDatabaseIsKnownToKeepIt) {
    realdbtest::guarded([&] {
        inMemory();
        for (const Kind& kind : KINDS) {
            const std::string table = std::string("TYPES_") + kind.name;
            dropAndCreate(table, std::string("ID INTEGER NOT NULL PRIMARY KEY, V ") +
                                     (product() != "-" && kind.ownColumn ? kind.ownColumn : kind.column));
            declared = 0;
            try {
                std::unique_ptr<TQDDO> model(ds->createDDO(table.c_str(), 0));
                declared = static_cast<unsigned short>(model->getDataPropertyByName(model->dataId("V"), "type"));
            } catch (const TQException&) {
            }
            for (size_t way = 0; way < 3; ++way) {
                std::string refused = writeBy(way, table, kind);
                EXPECT_EQ(refused, expected(kind, WAYS_IN[way], "", false))
                    << kind.name << " written by " << WAYS_IN[way];
            }
            for (const char* out : WAYS_OUT) {
                std::string failure;
                std::map<long, std::string> rows = readBy(out, table, failure);
                for (size_t way = 0; way < 3; ++way) {
                    for (bool null : {false, true}) {
                        const long id = valueRow(way) + (null ? 1 : 0);
                        std::string want = expected(kind, WAYS_IN[way], out, null);
                        std::string got = failure.empty() ? rows[id] : failure;
                        if (got.size() > 80 || want.size() > 80) {
                            EXPECT_TRUE(got == want) << kind.name << " " << (null ? "NULL" : "value") << " written by "
                                                     << WAYS_IN[way] << ", read by " << out << ": " << got.size()
                                                     << " bytes for " << want.size() << ", begins "
                                                     << got.substr(0, 40);
                        } else {
                            EXPECT_EQ(got, want) << kind.name << " " << (null ? "NULL" : "value") << " written by "
                                                 << WAYS_IN[way] << ", read by " << out;
                        }
                    }
                }
            }
        }
    });
}

}  // namespace
