// Pointers by object id. Ids only grow, from 1, so the table is an array by id cut into pages: a
// lookup costs two reads however many objects there are, a walk visits the ids in ascending order
// through contiguous memory, and a page whose ids have all gone is given back (a long battle makes
// millions of ids, bullets most of them, but keeps only the pages of the live ones).
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

template <class T> class ObjectIdTable {
public:
    T* Find(int id) const {
        if (id < 0) return nullptr;
        size_t page = static_cast<size_t>(id) >> kPageBits;
        if (page >= m_pages.size() || !m_pages[page]) return nullptr;
        return m_pages[page]->slots[static_cast<size_t>(id) & kPageMask];
    }
    // Sets or (with null) clears the id's pointer. A negative id has no slot.
    void Set(int id, T* value) {
        if (id < 0) return;
        size_t page = static_cast<size_t>(id) >> kPageBits;
        if (page >= m_pages.size()) {
            if (!value) return;
            m_pages.resize(page + 1);
        }
        std::unique_ptr<Page>& held = m_pages[page];
        if (!held) {
            if (!value) return;
            held = std::make_unique<Page>();
        }
        T*& slot = held->slots[static_cast<size_t>(id) & kPageMask];
        if (!slot && value) ++held->count;
        if (slot && !value) --held->count;
        slot = value;
        if (!held->count) held.reset();
    }
    void Clear() { m_pages.clear(); }
    // Calls visit(id, pointer) for every id from the first on that has a pointer, ascending.
    template <class Visit> void ForEachFrom(int first, Visit visit) const {
        size_t from = first > 0 ? static_cast<size_t>(first) : 0;
        for (size_t page = from >> kPageBits; page < m_pages.size(); ++page) {
            const Page* held = m_pages[page].get();
            if (!held) continue;
            size_t start = page == (from >> kPageBits) ? (from & kPageMask) : 0;
            for (size_t i = start; i < kPageSize; ++i)
                if (T* value = held->slots[i]) visit(static_cast<int>((page << kPageBits) | i), value);
        }
    }
    template <class Visit> void ForEach(Visit visit) const { ForEachFrom(0, visit); }

private:
    static constexpr size_t kPageBits = 10;
    static constexpr size_t kPageSize = size_t{1} << kPageBits;
    static constexpr size_t kPageMask = kPageSize - 1;
    struct Page {
        std::array<T*, kPageSize> slots{};
        size_t count = 0;
    };
    std::vector<std::unique_ptr<Page>> m_pages;
};
