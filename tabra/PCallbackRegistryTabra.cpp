#include "PCallbackThreadTabra.h"

PCallbackRegistryTabra::PCallbackRegistryTabra() : _counter(0) {}

PCallbackRegistryTabra::~PCallbackRegistryTabra() { waitForAll(); }

TQString PCallbackRegistryTabra::add(PCallbackThreadTabra* worker) {
    std::vector<PCallbackThreadTabra*> finished;
    TQString id;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (++_counter > 90000000) _counter = 1;
        id = TQString(_counter);
        _workers.emplace_back(id, worker);
        finished.swap(_finished);
    }
    _free(finished);
    return id;
}

void PCallbackRegistryTabra::remove(PCallbackThreadTabra* worker) {
    bool held = false;
    bool own = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _workers.begin(); it != _workers.end(); ++it) {
            if (it->second != worker) continue;
            _workers.erase(it);
            held = true;
            break;
        }
        // A worker cannot join its own thread: it is parked for another.
        own = held && worker->_onOwnThread();
        if (own) _finished.push_back(worker);
    }
    if (held && !own) delete worker;
}

void PCallbackRegistryTabra::waitForAll() {
    std::vector<PCallbackThreadTabra*> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& entry : _workers) workers.push_back(entry.second);
        _workers.clear();
        for (PCallbackThreadTabra* w : _finished) workers.push_back(w);
        _finished.clear();
    }
    _free(workers);
}

unsigned long PCallbackRegistryTabra::size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _workers.size();
}

void PCallbackRegistryTabra::_free(std::vector<PCallbackThreadTabra*>& workers) {
    // Outside the lock: a worker still running may need it to remove itself.
    for (PCallbackThreadTabra* w : workers) {
        w->waitForCompletion();
        delete w;
    }
    workers.clear();
}
