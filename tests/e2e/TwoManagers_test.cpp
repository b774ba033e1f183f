// Parts spread over two resource managers, over the installed stand-ins: a
// document's text part is kept on the first manager and its scan on the
// second, and every part is read back, byte for byte, from the manager that
// holds it, by a user of either manager and in every form a part is read
// in: into memory, into a file, as a stream, over its content URL and
// through a third manager standing as the LAN cache of both.
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "EndToEndFixture.h"

namespace e2e {
namespace {

constexpr const char* kSecondPassword = "e2e-rm2-pw";

class TwoManagers : public Connected {
protected:
    std::unique_ptr<vlostandins::ResourceManager> rm2, cache;

    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
        // The second manager has an account of its own: a request meant
        // for it that reaches the first one is refused there.
        rm2 = std::make_unique<vlostandins::ResourceManager>(VLO_E2E_BIN_DIR, dir + "/rm2", kRMUser, kSecondPassword);
        cache = std::make_unique<vlostandins::ResourceManager>(
            VLO_E2E_BIN_DIR, dir + "/cache", kRMUser, kRMPassword, 0,
            std::vector<std::string>{"--name", "VLOCACHE", "--peer", "VLORM=127.0.0.1:" + std::to_string(rm->port()),
                                     "--peer", "VLORM2=127.0.0.1:" + std::to_string(rm2->port())});
        const auto [rmCode, collCode] = defineManager("VLORM2", kSecondPassword, rm2->port(), "VLO.DOCS2", "remote");
        defineManager("VLOCACHE", kRMPassword, cache->port(), "VLO.NEAR", "traveller", true);
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        // A ledger's text part is kept on the first manager, its scan on
        // the second.
        TQItemTypeDefKYT scan(ds.get());
        scan.setName("LedgerScan");
        scan.setClassification(3);
        scan.setXDOClassName("TQLobKYT");
        scan.setDefaultRMCode(rmCode);
        scan.setDefaultCollCode(collCode);
        scan.add();
        TQItemTypeDefKYT ledger(ds.get());
        ledger.setName("Ledger");
        ledger.setClassification(2);
        ledger.addAttr(def->retrieveAttr("Title"));
        auto* text = new TQItemTypeRelationDefKYT(ds.get());
        text->setTargetItemTypeName("VloPartText");
        text->setTargetItemTypeID(kTextPartType);
        ledger.addItemTypeRelation(text);
        auto* lob = new TQItemTypeRelationDefKYT(ds.get());
        lob->setTargetItemTypeName("LedgerScan");
        lob->setTargetItemTypeID(scan.getIntId());
        ledger.addItemTypeRelation(lob);
        ledger.add();
    }

    void TearDown() override {
        Connected::TearDown();
        cache.reset();
        rm2.reset();
    }

    // A manager on `port` with one collection (serving as a LAN cache when
    // `lanCache`), and a user whose default manager and collection they
    // are; the codes of both.
    std::pair<short, short> defineManager(const char* name, const char* password, int port, const char* collection,
                                          const char* user, bool lanCache = false) {
        TQRMConfigurationMgmtKYT config(ds.get());
        TQResourceMgrDefKYT manager(name, 1, kAdmin, "", 0, "127.0.0.1", 0, 86400);
        manager.setRMUserid(kRMUser);
        manager.setRMPasswd(password);
        manager.setLANCacheEnabled(lanCache ? 1 : 0);
        auto* http = new TQAccessTypeDef(1, "http", "", "/vlorm/store");
        http->setPortNumber(port);
        manager.addAccessType(http);
        config.addResourceMgr(&manager);
        TQSMSCollectionDefKYT held(collection);
        held.setRMCode(manager.getRMCode());
        config.addSMSCollection(&held);
        TQUserDefKYT def(ds.get());
        def.setName(user);
        def.setDescription(user);
        def.setUserPWD((std::string(user) + "-pw").c_str());
        def.setPrivSetName("VLOALL");
        def.setObjServerName(name);
        def.setCollName(collection);
        static_cast<TQUserMgmtKYT*>(static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->datastoreAdmin()->userManagement())
            ->add(&def);
        return {manager.getRMCode(), held.getSMSCollectionCode()};
    }

    // Binary content that names its document: every byte value, and more.
    static std::string bytesOf(const std::string& title) {
        std::string bytes = title;
        for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 31 + title.size()) % 256);
        return bytes;
    }

    static void addPart(TQDatastoreKYT& session, TQDDO& doc, const char* type, const std::string& bytes, long number) {
        auto* part = dynamic_cast<TQLobKYT*>(session.createDDO(type, 0));
        part->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
        part->setPartNumber(number);
        partsOf(doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
    }

    // The report of that title as `session` finds it, its parts retrieved
    // (without content).
    static std::unique_ptr<TQDDO> found(TQDatastoreKYT& session, const std::string& title) {
        std::unique_ptr<tqResultSetCursor> cursor(
            session.execute(("/Ledger[@Title = \"" + title + "\"]").c_str(), 7, nullptr));
        std::unique_ptr<TQDDO> doc(cursor->fetchNext());
        if (doc != nullptr) doc->retrieve();
        return doc;
    }

    // The content of each part (by part number) in one form of reading.
    using Reader = std::function<std::string(TQLobKYT&)>;
    std::map<long, std::string> partsRead(TQDatastoreKYT& session, const std::string& title, const Reader& read) {
        std::map<long, std::string> out;
        std::unique_ptr<TQDDO> doc = found(session, title);
        if (doc == nullptr) return out;
        std::unique_ptr<tqIterator> it(partsOf(*doc)->createIterator());
        while (it->more()) {
            auto* part = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value()));
            try {
                out[part->getPartNumber()] = read(*part);
            } catch (const TQException& e) {
                out[part->getPartNumber()] = "error " + std::to_string(e.errorId()) + ": " +
                                             static_cast<const char*>(e.text(0));
            }
        }
        return out;
    }

    std::vector<std::pair<const char*, Reader>> forms() {
        auto memory = [](TQLobKYT& part) {
            part.retrieve();
            TQByteArray* bytes = part.getContentBytes();
            return bytes == nullptr ? std::string("<no content>") : std::string(bytes->getData(), bytes->length());
        };
        auto file = [this](TQLobKYT& part) {
            const std::string path = dir + "/read-back.bin";
            std::filesystem::remove(path);
            part.retrieve(path.c_str());
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        auto stream = [](TQLobKYT& part) {
            std::unique_ptr<std::iostream> in(part.getInputStream(-1, -1, -1));
            if (in == nullptr) return std::string("<no stream>");
            std::ostringstream all;
            all << in->rdbuf();
            return all.str();
        };
        auto url = [](TQLobKYT& part) { return fetch(static_cast<const char*>(part.getContentURL(-1, -1, -1))); };
        return {{"memory", memory}, {"file", file}, {"stream", stream}, {"url", url}};
    }
};

TEST_F(TwoManagers, EveryPartReadsBackFromTheManagerThatHoldsItInEveryForm) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of the ledger's text\n";
    const std::string first = bytesOf("ledger one"), second = bytesOf("ledger two");
    for (const auto& [title, bytes] : {std::pair{"One", first}, std::pair{"Two", second}}) {
        std::unique_ptr<TQDDO> doc(ds->createDDO("Ledger", 1));
        doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title)));
        addPart(*ds, *doc, "VloPartText", text + title, 1);
        addPart(*ds, *doc, "LedgerScan", bytes, 2);
        doc->add();
    }
    auto objectsOf = [](const std::string& folder) {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string relative = std::filesystem::relative(e.path(), folder).string();
            if (e.is_regular_file() && relative[0] != '.') out.push_back(relative.substr(0, relative.find('/')));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(objectsOf(dir + "/rm"), (std::vector<std::string>{"VLO.DOCS", "VLO.DOCS"}));
    ASSERT_EQ(objectsOf(dir + "/rm2"), (std::vector<std::string>{"VLO.DOCS2", "VLO.DOCS2"}));

    auto remote = connect("remote", "remote-pw");
    auto traveller = connect("traveller", "traveller-pw");
    TQAny viaCache(1L);
    traveller->setOption(1008, viaCache);
    // Each part's content, or what went wrong, in few words.
    auto shortly = [](const std::map<long, std::string>& parts, const std::map<long, std::string>& expected) {
        std::map<long, std::string> out;
        for (const auto& [number, bytes] : parts) {
            const auto meant = expected.find(number);
            out[number] = meant != expected.end() && bytes == meant->second ? "as stored"
                          : bytes.size() < 200 ? bytes : std::to_string(bytes.size()) + " other bytes";
        }
        return out;
    };
    const std::map<long, std::string> one{{1, text + "One"}, {2, first}}, two{{1, text + "Two"}, {2, second}};
    const std::map<long, std::string> whole{{1, "as stored"}, {2, "as stored"}};
    for (auto [who, session] : {std::pair<const char*, TQDatastoreKYT*>{"a user of the first manager", ds.get()},
                                {"a user of the second manager", remote.get()},
                                {"a user of the LAN cache", traveller.get()}})
        for (const auto& [form, read] : forms()) {
            EXPECT_EQ(shortly(partsRead(*session, "One", read), one), whole) << who << ", " << form;
            EXPECT_EQ(shortly(partsRead(*session, "Two", read), two), whole) << who << ", " << form;
        }
    EXPECT_EQ(objectsOf(dir + "/cache"), std::vector<std::string>{}) << "a cache passes reads on";
    traveller->disconnect();
    remote->disconnect();
}

}  // namespace
}  // namespace e2e
