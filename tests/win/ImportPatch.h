// Points one import of a loaded module (its import address table entry) at a
// function of the test's own for as long as the patch lives, so a test can
// make a WGL call of the plug-in fail.
#pragma once

#include "WinHeaders.h"

#include <cstring>

// Nothing is changed when the import is not found. applied() then returns false and the destructor
// has nothing to restore.
class ImportPatch {
public:
    ImportPatch(HMODULE module, const char *dll, const char *function, void *replacement)
        : slot_(findSlot(module, dll, function))
    {
        if (slot_) {
            // The current target is saved, so the destructor can write it back.
            original_ = *slot_;
            write(replacement);
        }
    }
    ~ImportPatch()
    {
        if (slot_) {
            write(original_);
        }
    }
    ImportPatch(const ImportPatch &) = delete;
    ImportPatch &operator=(const ImportPatch &) = delete;

    bool applied() const { return slot_ != nullptr; }

private:
    static void **findSlot(HMODULE module, const char *dll, const char *function)
    {
        if (!module) {
            return nullptr;
        }
        // Walks the loaded image's headers to the import directory, whose descriptor list ends at
        // an entry with a zero Name.
        auto *base = reinterpret_cast<BYTE *>(module);
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto *entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
             entry->Name != 0; ++entry) {
            // Module names are compared without regard to case, and function names exactly.
            if (_stricmp(reinterpret_cast<const char *>(base + entry->Name), dll) != 0) {
                continue;
            }
            auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(
                base + (entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk));
            auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++slots) {
                // Imports made by ordinal have no name to match, so they are skipped.
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                    continue;
                }
                const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) == 0) {
                    // Returns the address of the slot the loader filled, which is what calls
                    // through this import jump to.
                    return reinterpret_cast<void **>(&slots->u1.Function);
                }
            }
        }
        return nullptr;
    }

    void write(void *value)
    {
        DWORD protection = 0;
        // The slot's page may be read-only, so it is made writable for the one pointer write and
        // its old protection is restored afterwards.
        VirtualProtect(slot_, sizeof(void *), PAGE_READWRITE, &protection);
        *slot_ = value;
        VirtualProtect(slot_, sizeof(void *), protection, &protection);
    }

    // Null when no matching import was found.
    void **slot_;
    void *original_ = nullptr;
};
