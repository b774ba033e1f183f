#pragma once
// A library server's data model in memory, for the definition objects'
// tests: plain records of item types, views, component types, attributes
// and groups, handed to the definition cache through its source interface.
// Every call is counted by name; a test can make the next call of one name
// fail once. Records become definition objects through their public
// setters only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PDefSourceKYT.h"

namespace defstore {

struct ItemType {
    long id;
    std::string name;
    short classification = 0;
    int textSearchable = 0;
};
struct View {
    long id;
    long itemTypeId;
    std::string name;
    short classification = 0;
};
struct CompType {
    long id;
    long itemTypeId;
    std::string name;
    long parentId = 0;
    short compClass = 0;
};
struct Attr {
    long id;
    std::string name;
    long memberId = -1;
    int rm = 0;
    int selectable = 0;
    unsigned short type = 0;  // 0: left to the definition's default
};
struct Group {
    long id;
    std::string name;
};
struct AccessType {
    long type;
    std::string name;
    long port;
    std::string accessData;
};
struct ResourceMgr {
    short code;
    std::string name;
    std::string inetAddress;
    std::vector<AccessType> accessTypes;
    short platform = 1;
    long maxFileSize = 0;
    std::string rmUserid = "";
    std::string rmPasswd = "";
    long domain = 2;   // the public domain
};
struct Collection {
    short rmCode;
    short code;
    std::string name;
    long domain = 2;
};
struct MimeType {
    long id;
    std::string text;
};

// Members of one component type, by its name.
struct CompAttr {
    std::string compType;
    long id;
    std::string name;
    long memberId = -1;
    std::string group{};  // empty: an attribute of its own
    int rm = 0;           // 1: a resource column of a content item
    short type = 0;       // the attribute type code; 0 leaves it unset
    long size = 0;        // the largest value; 0 leaves it unset
};
struct CompGroup {
    std::string compType;
    long id;
    std::string name;
};
struct ForeignKey {
    std::string compType;
    std::string constraint;
    std::vector<std::string> sources;
};
struct Relation {
    long sourceId;
    long targetId;
    std::string sourceName;
    std::string targetName;
    short versionControl = 0;
};
struct XDOClass {
    long id;
    std::string name;
    std::string attrGroup;
};
// Semantic types and link types.
struct Coded {
    long code;
    std::string name;
};
struct Index {
    std::string compType;
    std::string name;
};
struct CompView {
    long id;
    long compTypeId;
    long itemTypeViewId;
    std::string name;
    long parentViewId = 0;
};
struct Event {
    long id;
    short code;
    std::string name;
    std::string text;
};
// A group's member attributes, by the group's name.
struct GroupMember {
    std::string group;
    std::string member;
    short id;
};

// The typed system attributes of a stored part (resource manager,
// collection, length, MIME type, times, flag, class, object name), with ids
// from 41 on: a fixture that stores resource items adds them to `attrs`.
std::vector<Attr> resourceSystemAttrs();

class DefStore {
public:
    std::vector<ItemType> itemTypes;
    std::vector<View> views;
    std::vector<CompType> compTypes;
    std::vector<Attr> attrs;
    std::vector<Group> groups;
    std::vector<ResourceMgr> rms;
    std::vector<Collection> collections;
    std::vector<MimeType> mimeTypes;
    std::vector<CompAttr> compAttrs;
    std::vector<CompGroup> compGroups;
    // Component-type views and their members (by the view's name).
    std::vector<CompView> compViews;
    std::vector<CompAttr> viewAttrs;
    std::vector<CompGroup> viewGroups;
    std::vector<ForeignKey> foreignKeys;
    std::vector<Relation> relations;
    std::vector<XDOClass> xdoClasses;
    std::vector<GroupMember> groupMembers;
    std::vector<Coded> semanticTypes;
    std::vector<Coded> linkTypes;
    std::vector<Index> indexes;
    std::vector<Coded> eventTypes;
    std::vector<Event> events;
    // Descriptions by "class/id/language".
    std::map<std::string, std::string> descriptions;
    // The access-module status the server reports.
    short accessModuleStatus = 0;
    // Names and ids of ACLs (keyword class 13).
    std::map<long, std::string> acls;
    // The define actions received, as "defineEntity 3 Claim".
    std::vector<std::string> defines;

    // Calls by name: "readItemTypes", "readID", "defineAttrGroup", ...
    long calls(const std::string& name) const;
    long totalCalls() const;
    // The next call of that name throws TQDatastoreError; later ones pass.
    void failOnce(const std::string& name);
    // The group ids deleted through define action 3, in order.
    std::vector<long> deletedGroups;

    // Routes every new definition cache to this store until uninstall.
    void install();
    static void uninstall();

    // The source side; public for the adapter.
    void enter(const std::string& name);

private:
    std::map<std::string, long> _calls;
    std::map<std::string, int> _failing;
};

}  // namespace defstore
