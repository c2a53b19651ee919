// The compact compound index file (.cdx, and named compound files like
// .cdm): every offset, size, flag and limit, in one place.
//
// The file is a sequence of 512-byte pages; every pointer is a byte offset
// into the file, 512-aligned; -1 (0xFFFFFFFF) means "none".
//
//   offset 0     tag directory header (fields page)       } 1024 bytes
//   offset 512   tag directory expression pool (empty)    }
//   ...          for each tag: its header (1024 bytes), then its tree
//   ...          the directory tree (we write it last; others at 1024)
//
// The tag directory is itself a compact tag: keys are the tag names upper
// case padded with blanks to 10, "record numbers" are the byte offsets of
// the tags' headers. Tags are numbered by ascending header offset.
//
// Tag header (the directory header has the same form):
//   OFFSET SIZE ORDER MEANING
//   0      4    LE    root node offset
//   4      4    LE    head of the free-page list (0 or -1 = none)
//   8      4    BE    change counter
//   12     2    LE    key length (1..240)
//   14     1          options (kOption*)
//   15     1          signature (1 = MACHINE collation)
//   494    8          collation name, zeros for MACHINE
//   502    2    LE    0 ascending, 1 descending
//   504    2    LE    start of the FOR expression in the pool (= key length+1)
//   506    2    LE    FOR expression length including its 0 (1 = none)
//   508    2    LE    start of the key expression in the pool (0)
//   510    2    LE    key expression length including its 0
//   512    512        pool: key expression, 0, FOR expression, 0
//
// Node header (every tree page):
//   0      2    LE    attributes: bit 0x01 root, bit 0x02 leaf (others ignored)
//   2      2    LE    number of keys
//   4      4    LE    left sibling or -1
//   8      4    LE    right sibling or -1
//
// Interior node, from offset 12: entries of key length + 8 bytes:
//   full key (fill-padded) | record number, 4 BE | child offset, 4 BE
// Each entry holds the greatest key and record number of its child.
//
// Leaf node:
//   12     2    LE    free bytes
//   14     4    LE    record-number mask
//   18     1          duplicate-count mask
//   19     1          trailing-count mask
//   20     1          recbits
//   21     1          dupbits
//   22     1          trailbits
//   23     1          bytes per entry = (recbits + dupbits + trailbits) / 8
//   24     488        entries upward, free gap (zeros), key bytes downward
//
// A leaf entry is a little-endian integer of "bytes per entry" bytes:
//   bits [0, recbits)                      record number
//   bits [recbits, recbits+dupbits)        duplicate count (bytes shared
//                                          with the previous key)
//   bits [recbits+dupbits, 8*bytes)        trailing count (fill bytes cut)
// Key i stores only bytes [dup, keylen - trail), packed from the page end
// downward in key order. free = 488 - keys * bytes - stored key bytes.
#ifndef PLATFORM_XBASE_CDX_FORMAT_H_
#define PLATFORM_XBASE_CDX_FORMAT_H_

#include <cstdint>

namespace xbase::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;  // a tag header: fields page + pool page
constexpr uint32_t kNone = 0xFFFFFFFF;  // "no page"

// Tag header fields.
constexpr uint32_t kHdrRoot = 0;
constexpr uint32_t kHdrFreeList = 4;
constexpr uint32_t kHdrCounter = 8;
constexpr uint32_t kHdrKeyLength = 12;
constexpr uint32_t kHdrOptions = 14;
constexpr uint32_t kHdrSignature = 15;
constexpr uint32_t kHdrCollation = 494;
constexpr uint32_t kHdrCollationSize = 8;
constexpr uint32_t kHdrDescending = 502;
constexpr uint32_t kHdrForStart = 504;
constexpr uint32_t kHdrForLength = 506;
constexpr uint32_t kHdrKeyStart = 508;
constexpr uint32_t kHdrKeyLengthExpr = 510;
constexpr uint32_t kHdrPool = 512;
constexpr uint32_t kPoolSize = 512;

constexpr uint8_t kOptionUnique = 0x01;
constexpr uint8_t kOptionFor = 0x08;
constexpr uint8_t kOptionCompact = 0x20;
constexpr uint8_t kOptionCompound = 0x40;
constexpr uint8_t kOptionStructure = 0x80;
constexpr uint8_t kOptionsTag = kOptionCompact | kOptionCompound;            // 0x60
constexpr uint8_t kOptionsDirectory = kOptionsTag | kOptionStructure;        // 0xE0
constexpr uint8_t kSignatureMachine = 0x01;

constexpr uint32_t kMaxKeyLength = 240;
constexpr uint32_t kTagNameLength = 10;  // directory key length

// Node header.
constexpr uint32_t kNodeAttributes = 0;
constexpr uint32_t kNodeKeyCount = 2;
constexpr uint32_t kNodeLeft = 4;
constexpr uint32_t kNodeRight = 8;
constexpr uint32_t kNodeHeaderSize = 12;
constexpr uint16_t kAttrRoot = 0x01;
constexpr uint16_t kAttrLeaf = 0x02;

// Interior node.
constexpr uint32_t kInteriorEntries = kNodeHeaderSize;
constexpr uint32_t kInteriorSpace = kPageSize - kNodeHeaderSize;  // 500
constexpr uint32_t kInteriorPointerSize = 8;  // record BE + child BE
constexpr uint32_t InteriorCapacity(uint32_t key_length) {
  return kInteriorSpace / (key_length + kInteriorPointerSize);
}

// Leaf node.
constexpr uint32_t kLeafFree = 12;
constexpr uint32_t kLeafRecMask = 14;
constexpr uint32_t kLeafDupMask = 18;
constexpr uint32_t kLeafTrailMask = 19;
constexpr uint32_t kLeafRecBits = 20;
constexpr uint32_t kLeafDupBits = 21;
constexpr uint32_t kLeafTrailBits = 22;
constexpr uint32_t kLeafEntryBytes = 23;
constexpr uint32_t kLeafEntries = 24;
constexpr uint32_t kLeafSpace = kPageSize - kLeafEntries;  // 488
constexpr uint32_t kMaxEntryBytes = 8;

// Fill byte of the trailing count: blank for character keys under MACHINE.
constexpr uint8_t kFillCharacter = 0x20;
constexpr uint8_t kFillBinary = 0x00;

// Tree depth beyond which a tag is treated as damaged.
constexpr int kMaxDepth = 32;

static_assert(kHdrPool + kPoolSize == kHeaderSize);
static_assert(kLeafEntries + kLeafSpace == kPageSize);
static_assert(InteriorCapacity(6) == 35 && InteriorCapacity(20) == 17);

}  // namespace xbase::cdx

#endif  // PLATFORM_XBASE_CDX_FORMAT_H_
