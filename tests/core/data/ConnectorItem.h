#pragma once
// An item as a connector hands it over: a TQDDO bound to the test datastore
// holding a folder ("TQFolder"), parts ("TQParts": a TQParts or a
// TQSegmentedParts), a child collection ("CHILD", type 1072) and a link
// collection ("LINK", type 1071). The item owns the collections, which
// own their elements.
#include "CollFixture.h"
#include "TQChildCollection.h"
#include "TQFolder.h"
#include "TQLinkCollection.h"
#include "TQParts.h"
#include "TQSegmentedParts.h"

namespace colltest {

struct ConnectorItem {
    TestDatastore ds;
    TQDDO* item;
    TQFolder* folder = new TQFolder();
    TQParts* parts;
    TQChildCollection* children = new TQChildCollection();
    TQLinkCollection* links = new TQLinkCollection();

    explicit ConnectorItem(bool segmented = false)
        : item(new TQDDO(&ds, pidOf("ITEM"))),
          parts(segmented ? new TQSegmentedParts() : new TQParts()) {
        item->addData("TQFolder", TQAny(static_cast<tqCollection*>(folder)));
        item->addData("TQParts", TQAny(static_cast<tqCollection*>(parts)));
        hold("CHILD", "Notes", 1072, children);
        hold("LINK", "Links", 1071, links);
    }
    ~ConnectorItem() { delete item; }

    ConnectorItem(const ConnectorItem&) = delete;
    ConnectorItem& operator=(const ConnectorItem&) = delete;

private:
    void hold(const char* nameSpace, const char* name, unsigned short type, tqCollection* collection) {
        unsigned short id = item->addData(nameSpace, name);
        item->addDataProperty(id, "type", TQAny(type));
        item->setData(id, TQAny(collection));
    }
};

}  // namespace colltest
