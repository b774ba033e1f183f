// The text, image, stream and video-stream objects: what the factory
// plug-in makes, the resource attributes their setters queue, their
// skeletons, and a stream's play order and the MIME type read from it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ContentFixture.h"
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "TQAny.h"
#include "TQImageKYT.h"
#include "TQNVPair.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"

namespace {

using contenttest::ContentTest;

std::vector<std::string> queued(TQLobKYT& lob) {
    int count = 0;
    // The caller frees the array but not the pairs. Names come out in the order of the setter
    // calls, and repeated ones are kept.
    TQNVPair** pairs = lob._getResourceMeta()->getResAttrsToUpdate(&count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(static_cast<const char*>(pairs[i]->getName()));
    delete[] pairs;
    return names;
}

class ObjectsTest : public ContentTest {
protected:
    // An object of class T stored on `rm` / `coll` under `name`.
    template <class T>
    std::unique_ptr<T> on(int rm, int coll, const char* name) {
        // The pid is changed in a copy and handed back through setPidObject(). With the codes and
        // the name set and the metadata marked as retrieved, the object can send orders without an
        // item on the library server.
        auto object = std::make_unique<T>(ds);
        TQPidKYT pid(*object->getPidObject());
        pid.setObjectType("Letters");
        object->setPidObject(&pid);
        object->_setRMCode(rm);
        object->_setCollCode(coll);
        object->setResourceName(name);
        object->_setMetaRetrieved(1);
        return object;
    }
};

TEST(ObjectFactory, ThePlugInMakesTheFourClasses) {
    void* library = dlopen(VLO_TEST_LIB_DIR "/libvlotestkytfac.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The symbol is looked up by its plain name, so the plug-in must export it with C linkage.
    auto create = reinterpret_cast<void* (*)(const char*)>(dlsym(library, "createObject"));
    ASSERT_NE(create, nullptr);
    struct Case {
        const char* name;
        // Both stream classes answer 4, so the id alone does not tell them apart and the class
        // name is compared as well.
        short classId;
    } cases[] = {{"TQTextKYT", 2}, {"TQImageKYT", 3}, {"TQStreamKYT", 4}, {"TQVideoStreamKYT", 4}};
    for (const Case& c : cases) {
        // A cast from void pointer does not adjust the address. The factory must therefore hand
        // out the pointer as a TQLobKYT, which matters in a class with both tqXDO and tqResource
        // as bases.
        std::unique_ptr<TQLobKYT> made(static_cast<TQLobKYT*>(create(c.name)));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(std::string(static_cast<const char*>(made->tqXDO::getClassName())), c.name);
        EXPECT_EQ(made->getXDOClassId(), c.classId) << c.name;
        EXPECT_EQ(made->_getResourceMeta()->getObjectType(), c.classId) << c.name;
        // The factory gets a name and nothing else, so the object starts without a datastore.
        EXPECT_EQ(made->getDatastore(), nullptr);
    }
    std::unique_ptr<TQLobKYT> video(static_cast<TQLobKYT*>(create("TQVideoStreamKYT")));
    EXPECT_NE(dynamic_cast<TQStreamKYT*>(video.get()), nullptr);
    dlclose(library);
}

// A find makes and frees parts of every kind by the block: each kind takes
// the room a part of any kind freed last, whole, and comes out as made.
TEST(ContentRooms, EachKindReusesTheRoomAPartOfAnotherKindFreed) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back for a while, so an address would not be given out
    // again at once.
    GTEST_SKIP() << "every object takes the heap's memory under AddressSanitizer";
#endif
    using Make = TQLobKYT* (*)();
    // Lambdas without a capture convert to plain function pointers. The order of the kinds must
    // match classIds and names, since all three are read with the same index.
    const Make kinds[] = {[]() -> TQLobKYT* { return new TQLobKYT(); }, []() -> TQLobKYT* { return new TQTextKYT(); },
                          []() -> TQLobKYT* { return new TQImageKYT(); }, []() -> TQLobKYT* { return new TQStreamKYT(); },
                          []() -> TQLobKYT* { return new TQVideoStreamKYT(); }};
    const short classIds[] = {1, 2, 3, 4, 4};
    const char* names[] = {"TQLobKYT", "TQTextKYT", "TQImageKYT", "TQStreamKYT", "TQVideoStreamKYT"};
    // All 25 pairs run, a kind after itself included. Freed 0 then made 4, for example, puts a
    // video stream where a plain object was, which works only if the room is large enough for the
    // largest kind.
    for (size_t freed = 0; freed < 5; ++freed) {
        for (size_t made = 0; made < 5; ++made) {
            TQLobKYT* first = kinds[freed]();
            // The address is kept for comparison and is not read through after the delete. Both
            // sides are taken from a TQLobKYT pointer, so they mean the same place within the
            // object.
            const void* room = first;
            delete first;
            std::unique_ptr<TQLobKYT> next(kinds[made]());
            EXPECT_EQ(static_cast<const void*>(next.get()), room) << freed << " then " << made;
            // Class id and name show that the new object was built afresh and kept nothing of the
            // kind that had the room before.
            EXPECT_EQ(next->getXDOClassId(), classIds[made]) << freed << " then " << made;
            EXPECT_EQ(std::string(static_cast<const char*>(next->tqXDO::getClassName())), names[made])
                << freed << " then " << made;
        }
    }
}

// The tqXDO side and the resource side keep a name each; both must follow
// the most derived class, also in a skeleton.
TEST(ContentClassName, EachClassAndItsSkeletonAnswerTheirOwnNameOnBothSides) {
    std::unique_ptr<TQLobKYT> objects[] = {std::make_unique<TQTextKYT>(), std::make_unique<TQImageKYT>(),
                                           std::make_unique<TQStreamKYT>(), std::make_unique<TQVideoStreamKYT>()};
    const char* names[] = {"TQTextKYT", "TQImageKYT", "TQStreamKYT", "TQVideoStreamKYT"};
    // The first two calls go through a reference to each base. The last two name the base's own
    // version, which bypasses an override, so there the name kept in that base must itself be
    // right.
    auto sides = [](TQLobKYT& object) {
        tqXDO& xdo = object;
        tqResource& resource = object;
        return std::vector<std::string>{static_cast<const char*>(xdo.getClassName()),
                                        static_cast<const char*>(resource.getClassName()),
                                        static_cast<const char*>(object.tqXDO::getClassName()),
                                        static_cast<const char*>(object.tqResource::getClassName())};
    };
    for (size_t i = 0; i < 4; ++i) {
        // All four answers have to be the same name, so for the first object the list is TQTextKYT
        // four times.
        const std::vector<std::string> want(4, names[i]);
        EXPECT_EQ(sides(*objects[i]), want) << names[i];
        // cloneSkeleton() returns a tqXDO, and the caller owns it. The cast back to TQLobKYT is
        // needed to reach the resource side.
        std::unique_ptr<TQLobKYT> skeleton(dynamic_cast<TQLobKYT*>(objects[i]->cloneSkeleton()));
        ASSERT_NE(skeleton, nullptr) << names[i];
        EXPECT_EQ(sides(*skeleton), want) << names[i] << " skeleton";
    }
}

TEST_F(ObjectsTest, TextSettersQueueOneAttributeEachAndTheModelIsNotAvailable) {
    TQTextKYT text(ds);
    // The flag is on from the start, yet this default counts neither as a change nor as something
    // to send.
    EXPECT_EQ(text.getTextSearchableFlag(), 1);
    EXPECT_EQ(text._getResourceMeta()->isMetaChanged(), 0);
    EXPECT_TRUE(queued(text).empty());

    text.setCCSID(1208);
    // A second value for the same attribute does not replace the first in the queue: CCSID appears
    // twice.
    text.setCCSID(819);
    text.setFormat("plain");
    text.setLanguageCode("ENU");
    // The three values change together but nothing is queued, so the list keeps its four entries
    // while the getters answer 37, DEU and rich.
    text.setLanguageParms(37, "DEU", "rich");
    EXPECT_EQ(queued(text), (std::vector<std::string>{"CCSID", "CCSID", "FORMAT", "LANGUAGECODE"}));
    EXPECT_EQ(text.getCCSID(), 37);
    EXPECT_EQ(std::string(static_cast<const char*>(text.getLanguageCode())), "DEU");
    EXPECT_EQ(std::string(static_cast<const char*>(text.getFormat())), "rich");

    text.setTextSearchableFlag(0);
    EXPECT_EQ(text.getTextSearchableFlag(), 0);
    // A negative value in the metadata leaves the flag as it was.
    text.setTextSearchable(-1);
    EXPECT_EQ(text.getTextSearchableFlag(), 0);
    // A positive value is reduced to 1, so 5 turns the flag on and does not come back as 5.
    text.setTextSearchable(5);
    EXPECT_EQ(text.getTextSearchableFlag(), 1);

    // The error is caught by hand because its text is checked as well as its id: it must name the
    // method with its parameter type.
    try {
        text.setModel("m");
        FAIL() << "no error";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u);
        EXPECT_NE(std::string(e.text(0)).find("TQTextKYT::setModel(TQString)"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { text.getModel(); }), 341u);
}

TEST_F(ObjectsTest, StreamValuesStartAtTheirDefaultsAndReachTheMetadataAndTheRequests) {
    TQStreamKYT stream(ds);
    // Access mode and numbers start empty or zero, but the asset group starts as "AG", so a stream
    // that sets no group still has one.
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getStreamAccessMode())), "");
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getPlayStart())), "00:00:00:00");
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getPlayStop())), "00:00:00:00");
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getAssetGroup())), "AG");
    EXPECT_EQ(stream.getBitRate(), 0);
    EXPECT_EQ(stream.getDuration(), 0);

    // Stream group and asset group are one value under two getters, and it is queued once, as
    // MEDIAASSETGRP.
    stream.setStreamGroup("G7");
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getStreamGroup())), "G7");
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getAssetGroup())), "G7");
    stream.setStreamBitrate(128);
    stream.setStreamDuration(60);
    // The external object name is also the resource name, as the last check on this stream shows.
    stream.setStreamExtObjectName("ext-1");
    stream.setStreamFrameRate(25);
    EXPECT_EQ(queued(stream),
              (std::vector<std::string>{"MEDIAASSETGRP", "MEDIABITRATE", "MEDIADURSECONDS", "EXTOBJECTNAME",
                                        "MEDIAFRAMERATE"}));
    EXPECT_EQ(stream.getBitRate(), 128);
    EXPECT_EQ(stream.getStreamDuration(), 60);
    EXPECT_EQ(std::string(static_cast<const char*>(stream.getResourceName())), "ext-1");

    TQVideoStreamKYT video(ds);
    // The setter is called through the base class and the value read through the derived one,
    // which fails if the two classes keep the media type separately.
    TQStreamKYT& asStream = video;
    asStream.setStreamMediaType("mpeg2");
    EXPECT_EQ(std::string(static_cast<const char*>(video.getStreamMediaType())), "mpeg2");
    EXPECT_EQ(queued(video), (std::vector<std::string>{"MEDIATYPE"}));
}

TEST_F(ObjectsTest, ASkeletonKeepsPidPartAndPropertiesButNotTheStreamValues) {
    auto stream = on<TQStreamKYT>(1, 2, "s");
    stream->setPartNumber(3);
    stream->addProperty("one", TQAny(1L));
    stream->addProperty("two", TQAny(TQString("2")));
    stream->addProperty("three", TQAny(3L));
    // The group and the content are set so that the skeleton has something to leave out: it must
    // answer the default "AG" and hold no content.
    stream->setStreamGroup("G9");
    std::string bytes = "abc";
    stream->setContent(bytes.data(), 3);
    std::unique_ptr<TQStreamKYT> clone(dynamic_cast<TQStreamKYT*>(stream->cloneSkeleton()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(clone->tqXDO::getClassName())), "TQStreamKYT");
    // The pids are compared as text, since the skeleton has an object of its own and not the
    // original's.
    EXPECT_EQ(TQPidKYT(*clone->getPidObject()).pidString(), TQPidKYT(*stream->getPidObject()).pidString());
    EXPECT_EQ(clone->getPartNumber(), 3);
    ASSERT_EQ(clone->propertyCount(), stream->propertyCount());
    // Property ids start at 1, so the loop runs up to and including the count.
    for (unsigned short id = 1; id <= clone->propertyCount(); ++id)
        EXPECT_EQ(clone->getPropertyName(id), stream->getPropertyName(id));
    EXPECT_EQ(clone->getContentBytes(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(clone->getAssetGroup())), "AG");

    // The originals are temporaries, so the skeletons must not depend on them; owned takes over
    // each result and frees it.
    for (tqXDO* made : {TQTextKYT(ds).cloneSkeleton(), TQImageKYT(ds).cloneSkeleton(),
                        TQVideoStreamKYT(ds).cloneSkeleton()}) {
        std::unique_ptr<TQLobKYT> owned(dynamic_cast<TQLobKYT*>(made));
        ASSERT_NE(owned, nullptr);
    }
}

TEST_F(ObjectsTest, PlayKeepsTheBodyWithAClosingZeroAndItsMimeTypeCanBeRead) {
    // Ten characters come back as a length of 11, because the closing zero is counted; it sits at
    // index 10. This is what lets the result be read as a C string.
    rm1.setPlayBody("0123456789");
    auto stream = on<TQStreamKYT>(1, 2, "movie");
    // The start time must appear unchanged in the order's start-time field.
    stream->setPlayStart("00:00:01:00");
    char* info = nullptr;
    CONTENT_OK(info = stream->play());
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info, "0123456789");
    ASSERT_NE(stream->getContentBytes(), nullptr);
    EXPECT_EQ(stream->getContentBytes()->length(), 11);
    EXPECT_EQ(info[10], '\0');
    auto plays = ordersOf(rm1, "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].checkProtocol().empty()) << plays[0].checkProtocol()[0];
    EXPECT_EQ(plays[0].field("start-time"), "00:00:01:00");

    rm1.setPlayBody("Content-type: video/mpeg\nstream-server: 127.0.0.1\n");
    auto video = on<TQVideoStreamKYT>(1, 2, "movie");
    // retrieveStreamInfo() yields the play body as text, and extractMimeTypeForStreamInfo() needs
    // no object to read it.
    CONTENT_OK(info = video->retrieveStreamInfo());
    EXPECT_EQ(std::string(static_cast<const char*>(TQStreamKYT::extractMimeTypeForStreamInfo(info))), "video/mpeg");

    // A failed reply leaves the content as it was.
    rm1.replyWith("play", "HTTP/1.1 500 Internal Server Error", {{999, "no stream"}, {1083, "9"}});
    std::string before = "keep";
    // This content takes the place of the body played before, so finding "keep" afterwards shows
    // that the failed play did not touch it.
    video->setContent(before.data(), 4);
    EXPECT_THROW(video->play(), TQXDOError);
    EXPECT_EQ(std::string(video->getContentBytes()->getData(), 4), "keep");
}

TEST_F(ObjectsTest, AStreamsRetrieveToCarriesItsPlayValues) {
    rm1.putObject("VLO.COLL01", "clip", "clip-bytes");
    auto stream = on<TQStreamKYT>(1, 2, "clip");
    // The length is set by hand to the ten bytes of "clip-bytes", since no metadata is read for
    // this object.
    stream->_getResourceMeta()->setContentLength(10);
    stream->setStreamGroup("G1");
    stream->setStreamAccessMode("rw");
    // For retrieveTo() the input fields name the target: the file and the directory the content
    // goes to.
    stream->setInputProtocol("FILE");
    stream->setInputFilename("clip-out.bin");
    stream->setInputFilepath("/tmp");
    CONTENT_OK(stream->retrieveTo());
    auto sent = ordersOf(rm1, "retrieve-to");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("group"), "G1");
    EXPECT_EQ(sent[0].field("mode"), "rw");
    // A file written by the retrieve would otherwise stay behind for the next run.
    std::remove("/tmp/clip-out.bin");
}

// Unlike ObjectsTest, these tests create a real item through the library server's procedures, so
// the attributes a stream queues must exist in the definition store.
class StreamIngestTest : public ContentTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void configure() override {
        addPhotoType();
        // The play values travel as the stream's own resource attributes.
        for (const auto& [id, name, type] : {std::tuple<long, const char*, unsigned short>{50, "MEDIAASSETGRP", 1},
                                             {51, "MEDIABITRATE", 4},
                                             {52, "MEDIADURSECONDS", 4}}) {
            defstore::Attr attr{id, name};
            attr.rm = 1;
            attr.type = type;
            store.attrs.push_back(attr);
        }
        lsdouble::addItemProcedures(items);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
    }
};

TEST_F(StreamIngestTest, ARemoteIngestOfAStreamCarriesItsPlayValues) {
    TQStreamKYT stream(ds);
    // The item type is set through a copy of the pid, because this constructor takes only the
    // datastore.
    TQPidKYT pid(*stream.getPidObject());
    pid.setObjectType("Photo");
    stream.setPidObject(&pid);
    stream.setResourceName("clip");
    // The content stays at the remote source, so its length has to be stated.
    stream.setInputContentlength(5.0);
    stream.setStreamGroup("G5");
    stream.setStreamBitrate(64);
    stream.setStreamDuration(30);
    CONTENT_OK(stream.addFrom("files.example", "ingest", "pw-remote-9", "ftp", 0, "in/clip.mpg"));
    const auto orders = ordersOf(rm1, "store-from");
    ASSERT_EQ(orders.size(), 1u);
    // The play values go out with the store-from order itself, the numbers as decimal text: 64 and
    // 30.
    EXPECT_EQ(orders[0].field("group"), "G5");
    EXPECT_EQ(orders[0].field("bit-rate"), "64");
    EXPECT_EQ(orders[0].field("duration"), "30");
    // Port 0 becomes ftp's 21 here too, so a stream goes through the same location handling as a
    // plain object.
    EXPECT_EQ(orders[0].field("port"), "21");
}

TEST(StreamMime, TheValueEndsAtABlankOrLineFeedAndNothingIsReadPastTheText) {
    // "0" means that the key was not found, an empty result that it was found without a value. The
    // key may stand on a later line, but its case must match, so "content-type" gives "0".
    // "Content-type" ends right after the key, with no colon to step over, and must yield an empty
    // value without reading on.
    struct Case {
        const char* info;
        const char* mime;
    } cases[] = {
        {"Content-type: video/mpeg\nnext: 1", "video/mpeg"},
        {"Content-type: video/mpeg and more words", "video/mpeg"},
        {"a: b\nContent-type: video/mp4", "video/mp4"},
        {"no key here", "0"},
        {"content-type: video/mpeg", "0"},
        {"Content-type", ""},
        {"Content-type:", ""},
        {"Content-type: ", ""},
        {"Content-type: \n", ""},
        {"", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(static_cast<const char*>(TQStreamKYT::extractMimeTypeForStreamInfo(c.info))), c.mime)
            << c.info;
    // A null text is treated like one without the key.
    EXPECT_EQ(std::string(static_cast<const char*>(TQStreamKYT::extractMimeTypeForStreamInfo(nullptr))), "0");
}

}  // namespace
