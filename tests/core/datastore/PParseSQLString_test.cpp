/*
 * Checks the text-level SQL parsing of PParseSQLString: turning a SELECT into its count form,
 * listing the tables after FROM and stripping double quotes. Two helpers run a parser over one
 * statement and copy the outcome into standard types, which also releases what listTables hands
 * over. The tests are tables of statements with their expected results, chosen mostly around
 * quotes, parentheses and keywords inside longer words.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PParseSQLString.h"
#include "TQAny.h"
#include "TQException.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using Names = std::vector<std::string>;

// The names listTables finds; frees the collection and the strings, as a
// caller must.
Names tablesOf(const char* sql) {
    PParseSQLString parser(sql);
    std::unique_ptr<tqCollection> tables(parser.listTables());
    Names names;
    // Declared after the collection, so the iterator is destroyed before the collection it walks.
    std::unique_ptr<tqIterator> it(tables->createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        EXPECT_EQ(element->typeCode(), TQAny::tc_voidptr);
        // Each element is a void pointer to a TQString on the heap. Taking it into a unique_ptr
        // here frees the string, separately from the collection.
        std::unique_ptr<TQString> name(static_cast<TQString*>(static_cast<void*>(*element)));
        names.push_back(static_cast<const char*>(*name));
    }
    EXPECT_EQ(tables->cardinality(), names.size());
    return names;
}

std::string countOf(const char* sql) {
    PParseSQLString parser(sql);
    // Copied while the parser still exists. A statement without a count form must give an empty
    // string and not null, which std::string cannot be built from.
    return static_cast<const char*>(parser.countSelectString());
}

}  // namespace

TEST(PParseSQLString, CountFormKeepsTheStatementFromFromOn) {
    struct Case {
        const char* sql;
        const char* want;
    };
    // The select list is replaced and the rest kept as written from FROM on, including its case.
    // SELECT*FROM has no blank after SELECT and gives an empty result.
    const Case cases[] = {
        {"select a, b from t where x = 1", "SELECT count(*) from t where x = 1"},
        {"  SELECT x FROM t", "SELECT count(*) FROM t"},
        {"\r\n\tselect x from t", "SELECT count(*) from t"},
        {"\r\n Select x\nfrom t", "SELECT count(*) from t"},
        {"INSERT INTO t VALUES (1)", ""},
        {"SELECT*FROM t", ""},
        {"select 1", ""},   // nothing to count from
        // FROM counts only as a word of its own outside quotes.
        {"select fromdate, 'x from y', \"FROM\" from t", "SELECT count(*) from t"},
        {"select a.from_x from t", "SELECT count(*) from t"},
    };
    for (const Case& c : cases) EXPECT_EQ(countOf(c.sql), c.want) << c.sql;

    PParseSQLString parser("select x from t");
    EXPECT_STREQ(parser.countSelectString(), "SELECT count(*) from t");
    // Asking twice must give the same text, so the first call may not use up or alter the parser's
    // statement.
    EXPECT_STREQ(parser.countSelectString(), "SELECT count(*) from t");
    PParseSQLString other("update t set x = 1");
    EXPECT_STREQ(other.countSelectString(), "");
    EXPECT_STREQ(other.countSelectString(), "");
}

TEST(PParseSQLString, ListsTheTablesAfterFrom) {
    struct Case {
        const char* sql;
        Names want;
    };
    // Names come back in upper case, quoted ones too, with their alias. WHERE, GROUP BY and HAVING
    // end the list, while ORDER BY stays in the last entry. A comma inside parentheses does not
    // split: (select b from u, v) x, w gives two entries.
    const Case cases[] = {
        {"select * from s.t1 a, t2 where a.x=1", {"S.T1 A", "T2"}},
        {"select a from t1, t2 group by a", {"T1", "T2"}},
        {"select a from t1 having count(*) > 1", {"T1"}},
        {"select a from t order by a", {"T ORDER BY A"}},
        {"select a from t where b in (select c from u group by c)", {"T"}},
        {"select a from (select b from u, v) x, w", {"(SELECT B FROM U, V) X", "W"}},
        {"select a from \"My Tab\"", {"\"MY TAB\""}},
        {"select a", {}},
        // Keywords inside longer names, literals and quoted names do not cut.
        {"select fromage from orders_where, grouping, having2 where x = 'where'", {"ORDERS_WHERE", "GROUPING", "HAVING2"}},
        {"select a from \"WHERE\" w, \"GROUP BY\" g where 1=1", {"\"WHERE\" W", "\"GROUP BY\" G"}},
        {"select 'from x' from t where y = 'from'", {"T"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tablesOf(c.sql), c.want) << c.sql;
}

TEST(PParseSQLString, EmptyTableNameRaises) {
    // The first two have nothing between commas or before one; the third leaves its parenthesis
    // open and is refused with the same error id.
    for (const char* sql : {"select a from t1,,t2", "select a from ,t1", "select a from (t1, t2"}) {
        PParseSQLString parser(sql);
        try {
            delete parser.listTables();
            ADD_FAILURE() << "no exception for " << sql;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << sql;
        }
    }
}

TEST(PParseSQLString, UnDoubleQuoteRemovesOnePairOnly) {
    struct Case {
        const char* text;
        const char* want;
    };
    // The pair goes only when it encloses the text and no other quote lies between. A lone quote
    // cannot be both ends, and \"a\"\"b\" keeps all four of its quotes.
    const Case cases[] = {
        {"\"abc\"", "abc"},     {"\"\"", ""},          {"\"", "\""},
        {"\"a\"\"b\"", "\"a\"\"b\""}, {"abc\"", "abc\""}, {"\"abc", "\"abc"},
        {"abc", "abc"},         {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(PParseSQLString::unDoubleQuoteString(c.text), c.want) << c.text;
}
