// The four containers every library uses instead of a container library: a doubly linked list
// with a built-in cursor, a growable array of pointers, a fixed array of zero-filled records and
// a buffer of zero-terminated strings stored back to back. None owns what its items point to.
// A cursor index of -1 means no current item.
#pragma once
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

#include "core/memory_owner.h"
#include "core/shell.h"
#include "core/strings.h"

struct ListNode {
    ListNode* next;
    ListNode* previous;
    void* item;
};

// Doubly linked list of T pointers. Nodes come from this library's shell (ShellNew / ShellDelete),
// or, for a list with a memory owner (a document's lists), are records of that owner, which frees
// them all together when the document goes.
template <class T>
class ListClass {
public:
    ListNode* cursor;
    ListNode* head;
    ListNode* tail;
    int count;
    int index;                       // position of the cursor from 0 at the head; -1 = no cursor
    MemoryOwner* memoryOwner;  // null: this library's shell

    ListClass() { Init(); }
    ~ListClass() { Clear(); }
    ListClass(const ListClass&) = delete;
    ListClass& operator=(const ListClass&) = delete;

    // All fields 0, index -1 (nodes still linked are forgotten, not freed).
    void Init() {
        cursor = head = tail = nullptr;
        count = 0;
        index = -1;
        memoryOwner = nullptr;
    }

    // A node holding item, not yet linked; counted at once. Null when there is no memory.
    ListNode* NewNode(T* item) {
        void* block = memoryOwner ? memoryOwner->AllocateRecord(sizeof(ListNode)) : ShellNew(sizeof(ListNode));
        if (!block) return nullptr;
        auto* node = static_cast<ListNode*>(block);
        node->next = node->previous = nullptr;
        node->item = item;
        ++count;
        return node;
    }

    // Frees an unlinked node (not its item); uncounted. Nothing for null.
    void FreeNode(ListNode* node) {
        if (!node) return;
        if (!memoryOwner) ShellDelete(node);
        --count;
    }

    // New node at the tail; the cursor moves to it. False when there is no memory.
    bool Append(T* item) {
        ListNode* node = NewNode(item);
        if (!node) return false;
        node->previous = tail;
        if (tail) tail->next = node;
        else head = node;
        tail = node;
        cursor = node;
        index = count - 1;
        return true;
    }

    // New node before the cursor (before the head without one); the cursor moves to it.
    bool InsertBefore(T* item) {
        ListNode* node = NewNode(item);
        if (!node) return false;
        ListNode* before = cursor ? cursor : head;
        int position = cursor ? index : 0;
        if (!before) {
            head = tail = node;
        } else {
            node->next = before;
            node->previous = before->previous;
            if (before->previous) before->previous->next = node;
            else head = node;
            before->previous = node;
        }
        cursor = node;
        index = position;
        return true;
    }

    // Unlinks and frees the cursor's node (not its item). The cursor moves to the next node with
    // the same index, or to the new tail when the tail was removed. Nothing without a cursor.
    void RemoveCurrent() {
        ListNode* node = cursor;
        if (!node) return;
        if (node->previous) node->previous->next = node->next;
        else head = node->next;
        if (node->next) node->next->previous = node->previous;
        else tail = node->previous;
        if (node->next) {
            cursor = node->next;
        } else {
            cursor = tail;
            --index;
        }
        FreeNode(node);
        if (!cursor) index = -1;
    }

    void Rewind() {
        cursor = head;
        index = head ? 0 : -1;
    }

    // Stepping off the tail leaves no cursor and index = count; off the head, index -1.
    void Next() {
        if (!cursor) return;
        cursor = cursor->next;
        ++index;
    }
    void Prev() {
        if (!cursor) return;
        cursor = cursor->previous;
        --index;
    }

    // Cursor to the node at position; past the tail: no cursor and index = count.
    void GoTo(int position) {
        if (cursor) {
            if (position == index) return;
            if (position == index + 1) return Next();
            if (position == index - 1) return Prev();
        }
        cursor = head;
        index = head ? 0 : -1;
        if (!head) return;
        for (int step = 0; step < position && cursor; ++step) {
            cursor = cursor->next;
            ++index;
        }
    }

    // Frees every node (not the items).
    void Clear() {
        ListNode* node = head;
        while (node) {
            ListNode* next = node->next;
            FreeNode(node);
            node = next;
        }
        cursor = head = tail = nullptr;
        count = 0;
        index = -1;
    }

    // For items that begin with a name pointer: searches from the cursor to the tail, then from
    // the head up to where it started, names compared without regard to case. On a hit the cursor
    // stays on it; on a miss there is no cursor and index -1. An empty name is never found.
    bool FindByName(const char* name) {
        if (!head || StrIsEmpty(name)) return false;
        if (!cursor) {
            cursor = head;
            index = 0;
        }
        ListNode* start = cursor;
        for (ListNode* node = start; node; node = node->next, ++index) {
            if (_NameMatches(node, name)) {
                cursor = node;
                return true;
            }
        }
        index = 0;
        for (ListNode* node = head; node && node != start; node = node->next, ++index) {
            if (_NameMatches(node, name)) {
                cursor = node;
                return true;
            }
        }
        cursor = nullptr;
        index = -1;
        return false;
    }

    T* GetCurrent() const { return cursor ? static_cast<T*>(cursor->item) : nullptr; }
    int GetCount() const { return count; }
    int GetIndex() const { return index; }
    // The item at position (the cursor moves there); null outside the list.
    T* Get(int position) {
        if (position < 0) return nullptr;
        GoTo(position);
        return GetCurrent();
    }

private:
    static bool _NameMatches(const ListNode* node, const char* name) {
        const char* itemName = node->item ? *static_cast<char* const*>(node->item) : nullptr;
        return StrEqual(itemName, name, 0);
    }
};

// Growable array of pointers: starts at 8 and doubles while the capacity stays below 65535; with
// the fixed flag it never grows.
class PointerArrayClass {
public:
    int index;     // cursor, -1 = none; may reach count (past the end)
    int count;
    int capacity;  // always below 65535
    int fixed;     // non-zero: never grow
    void** data;

    PointerArrayClass() : index(-1), count(0), capacity(0), fixed(0), data(nullptr) {}
    ~PointerArrayClass() { Free(); }
    PointerArrayClass(const PointerArrayClass&) = delete;
    PointerArrayClass& operator=(const PointerArrayClass&) = delete;

    // A zeroed block of newCapacity pointers (any old block freed); false for 65535 or more,
    // below 1, or without memory.
    bool Allocate(int newCapacity);
    // Twice the capacity, pointers kept; false when fixed, too large or without memory.
    bool Grow();
    // Appends at position count (allocating 8 growable slots first when there is no block);
    // the cursor moves to it. False, and nothing added, when the array is full and cannot grow.
    bool Add(void* pointer);
    // Index -1, count 0, block freed (the capacity keeps its value).
    void Free();
    void Rewind() { index = count > 0 ? 0 : -1; }
    void Next() {
        if (index < count) ++index;
    }
    // Null outside 0 .. count - 1.
    void* Get(int position) const { return (data && position >= 0 && position < count) ? data[position] : nullptr; }
    void* GetCurrent() const { return Get(index); }
    int GetCount() const { return count; }
};

// Records allocated once at their final count, zero-filled and never constructed: a record type
// kept here must be valid when all-zero (a nested container counts as empty then).
template <class T>
class BlockMemoryClass {
public:
    int index;  // cursor, -1 = none
    int count;
    T* data;

    BlockMemoryClass() : index(-1), count(0), data(nullptr) {}
    ~BlockMemoryClass() { Destroy(); }
    BlockMemoryClass(const BlockMemoryClass&) = delete;
    BlockMemoryClass& operator=(const BlockMemoryClass&) = delete;

    // Frees any old block first; then newCount zero-filled records, index 0. False (and empty)
    // for a count below 1 or without memory.
    bool Allocate(int newCount) {
        Destroy();
        if (newCount < 1) {
            DebugTrace("Block memory of size %d not allocated...", newCount);
            return false;
        }
        void* block = nullptr;
        if (static_cast<size_t>(newCount) <= static_cast<size_t>(INT_MAX) / sizeof(T))
            block = AllocBlockMemory(static_cast<int>(static_cast<size_t>(newCount) * sizeof(T)));
        if (!block) {
            DebugTrace("Unable to allocate block memory of size %d!", newCount);
            return false;
        }
        std::memset(block, 0, static_cast<size_t>(newCount) * sizeof(T));
        data = static_cast<T*>(block);
        count = newCount;
        index = 0;
        return true;
    }

    // Frees the block without record clean-ups (for record types that own nothing).
    void Free() {
        index = -1;
        count = 0;
        FreeBlockMemory(data);
        data = nullptr;
    }

    // Runs every record's clean-up (its destructor), then frees the block.
    void Destroy() {
        for (int i = 0; i < count; ++i) std::destroy_at(data + i);
        Free();
    }

    // Null outside 0 .. count - 1.
    T* Get(int position) { return (data && position >= 0 && position < count) ? data + position : nullptr; }
    const T* Get(int position) const { return (data && position >= 0 && position < count) ? data + position : nullptr; }
    T& operator[](int position) { return data[position]; }
    const T& operator[](int position) const { return data[position]; }
    int GetCount() const { return count; }
};

// Zero-terminated strings stored back to back in one block that never grows: the backing store
// of INI documents, name lists and folder lists. One byte of the block always stays free.
class StringBufferClass {
public:
    char* base;
    char* writeEnd;    // start of the free space
    char* readCursor;  // on the start of a stored string, or at the write end
    int capacity;      // bytes of the block
    MemoryOwner* memoryOwner;  // null: this library's shell

    StringBufferClass() { Init(); }
    ~StringBufferClass() { Free(); }
    StringBufferClass(const StringBufferClass&) = delete;
    StringBufferClass& operator=(const StringBufferClass&) = delete;

    // All fields 0 (a block still held is forgotten, not freed).
    void Init() {
        base = writeEnd = readCursor = nullptr;
        capacity = 0;
        memoryOwner = nullptr;
    }
    // Frees any old block; a zeroed block of size + 1 bytes; false (base null) without memory.
    bool Allocate(int size);
    // Frees the block (the capacity keeps its value).
    void Free();
    // Zeroes the whole block; write end and read cursor at the start.
    void Clear();
    // Copies text and its terminator to the write end and puts the read cursor on the copy; false
    // when used bytes + length + 1 would reach the capacity.
    bool Append(const char* text);
    char* GetCurrent() const { return readCursor; }
    // Past the current string and its terminator.
    void Next();
    void Rewind() { readCursor = base; }
    // Cursor onto the stored string that begins at pointer; false (cursor at the write end) when
    // none begins there.
    bool SeekTo(const char* pointer);
    bool HasMore() const { return base && readCursor < writeEnd; }
    char* GetEnd() const { return writeEnd; }
    // Moves the write end n bytes on, after text was written into the free space.
    void Advance(int n);
    // Capacity minus used bytes; 0 without a block.
    int GetFreeSpace() const { return base ? capacity - static_cast<int>(writeEnd - base) : 0; }
};
