// Item-type views over the installed stand-ins: a view of Report that
// shows its title only is defined, listed, read back by a second session
// and queried; an item read through it carries only the title, and a
// predicate on the attribute it hides is refused before anything runs.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class Views : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        addReport(*ds, "Annual report", 42, "Text.");
        addReport(*ds, "Minutes", 3, "Text.");
    }

    TQDatastoreDefKYT* def() { return static_cast<TQDatastoreDefKYT*>(ds->datastoreDef()); }

    long reportId() {
        std::unique_ptr<TQItemTypeDefKYT> report(dynamic_cast<TQItemTypeDefKYT*>(def()->retrieveEntity("Report")));
        return report == nullptr ? -1 : report->getIntId();
    }

    void defineBrief() {
        TQItemTypeViewDefKYT brief(ds.get());
        brief.setName("ReportBrief");
        brief.setItemTypeId(reportId());
        brief.setItemTypeName("Report");
        brief.setComponentTypeId(reportId());
        brief.addAttr(def()->retrieveAttr("Title"));
        brief.add();
    }

    // The view names of Report, sorted.
    Strings viewsOfReport() {
        Strings out;
        std::unique_ptr<tqCollection> views(def()->listItemTypeViews("Report"));
        if (views == nullptr) return out;
        std::unique_ptr<tqIterator> it(views->createIterator());
        while (TQAny* held = it->next()) {
            std::unique_ptr<tqEntityDef> view(static_cast<tqEntityDef*>(held->value()));
            out.push_back(static_cast<const char*>(view->getName()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Views, AViewIsDefinedListedReadBackAndQueried) {
    const Failure defined = failureOf([&] { defineBrief(); });
    ASSERT_FALSE(defined.raised) << defined.id << " " << defined.text;
    EXPECT_EQ(viewsOfReport(), (Strings{"Report", "ReportBrief"}));

    // Through the view an item carries the title and not the pages.
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/ReportBrief[@Title = \"Minutes\"]", 7, nullptr));
    std::unique_ptr<TQDDO> found(cursor->fetchNext());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(TQPidKYT(*static_cast<const TQPidKYT*>(found->getPidObject())).getObjectType()), "ReportBrief");
    found->retrieve();
    EXPECT_EQ(std::string(static_cast<const char*>(static_cast<TQString>(found->getDataByName("Title")))), "Minutes");
    const unsigned short pages = found->dataId("ATTR", "Pages");
    EXPECT_TRUE(pages == 0 || found->getData(pages).typeCode() == 0) << found->getData(pages).toString();
    EXPECT_EQ(cursor->fetchNext(), nullptr);
    cursor.reset();
    found.reset();
    EXPECT_EQ(titles(*ds, "/ReportBrief"), (Strings{"Annual report", "Minutes"}));

    // A predicate on the attribute the view hides selects nothing: the
    // compiler prints the empty query for it.
    EXPECT_EQ(titles(*ds, "/ReportBrief[@Pages > 5]"), Strings{});
    EXPECT_EQ(titles(*ds, "/Report[@Pages > 5]"), Strings{"Annual report"});

    // A second session finds the view where the first left it.
    ds->disconnect();
    ds = connect();
    EXPECT_EQ(viewsOfReport(), (Strings{"Report", "ReportBrief"}));
    EXPECT_EQ(titles(*ds, "/ReportBrief[@Title LIKE \"A%\"]"), Strings{"Annual report"});
}

TEST_F(Views, AViewsFilterKeepsItsRowsOutOfASearchThroughIt) {
    // ReportLong shows the reports of 42 pages only.
    TQItemTypeViewDefKYT longOnes(ds.get());
    longOnes.setName("ReportLong");
    longOnes.setItemTypeId(reportId());
    longOnes.setItemTypeName("Report");
    longOnes.setComponentTypeId(reportId());
    longOnes.addAttr(def()->retrieveAttr("Title"));
    TQAttrDefKYT* pages = def()->retrieveAttr("Pages");
    pages->setViewCompareValue("42");
    longOnes.addAttr(pages);
    const Failure defined = failureOf([&] { longOnes.add(); });
    ASSERT_FALSE(defined.raised) << defined.id << " " << defined.text;
    EXPECT_EQ(titles(*ds, "/ReportLong"), Strings{"Annual report"});
    EXPECT_EQ(titles(*ds, "/ReportLong[@Title LIKE \"M%\"]"), Strings{});
    EXPECT_EQ(titles(*ds, "/Report"), (Strings{"Annual report", "Minutes"}));
}

TEST_F(Views, ASecondViewOfTheSameNameIsRefusedAndTheFirstStays) {
    defineBrief();
    const Failure again = failureOf([&] { defineBrief(); });
    EXPECT_TRUE(again.raised);
    EXPECT_EQ(viewsOfReport(), (Strings{"Report", "ReportBrief"}));
}

}  // namespace
}  // namespace e2e
