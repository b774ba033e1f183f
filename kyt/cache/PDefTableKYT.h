#pragma once
// One map of the definition cache: the definitions of one kind that it
// owns, and whether they were loaded. Only a full read loads a table.
// Names are indexed as definitions match them: surrounding white space
// stripped, case ignored; the first of equal names wins, as a walk would.
#include <string>
#include <unordered_map>
#include <vector>

#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "TQString.h"

template <class T>
class PDefTableKYT {
public:
    PDefTableKYT() = default;
    ~PDefTableKYT() { clear(); }

    int loaded() const { return _loaded; }
    const std::vector<T*>& all() const { return _defs; }

    // Takes over the definitions of a full read and deletes the collection.
    // Elements of another kind are refused (deleted) rather than cast.
    void fill(tqCollection* read) {
        using Base = PDefCollectionKYT::BaseOf<T>;
        clear();
        PDefCollectionKYT::forEach<Base>(read, [this](Base* element) {
            if (T* def = dynamic_cast<T*>(element)) {
                _defs.push_back(def);
                _byName.emplace(key(def->getName()), def);
            } else {
                delete element;
            }
        });
        delete read;
        _loaded = 1;
    }

    template <class Match>
    T* find(Match match) const {
        for (T* def : _defs)
            if (match(def)) return def;
        return nullptr;
    }

    T* findNamed(const char* name) const {
        auto it = _byName.find(key(TQString(name ? name : "")));
        return it == _byName.end() ? nullptr : it->second;
    }

    // Takes the definition out and deletes it.
    void erase(T* def) {
        for (auto it = _defs.begin(); it != _defs.end(); ++it)
            if (*it == def) {
                _defs.erase(it);
                _byName.clear();
                for (T* other : _defs) _byName.emplace(key(other->getName()), other);
                delete def;
                return;
            }
    }

    void clear() {
        for (T* def : _defs) delete def;
        _defs.clear();
        _byName.clear();
        _loaded = 0;
    }

    // The form under which a name is matched.
    static std::string key(TQString name) { return PDefNameKYT::key(name); }

private:
    PDefTableKYT(const PDefTableKYT&) = delete;
    PDefTableKYT& operator=(const PDefTableKYT&) = delete;

    std::vector<T*> _defs;
    std::unordered_map<std::string, T*> _byName;
    int _loaded = 0;
};
