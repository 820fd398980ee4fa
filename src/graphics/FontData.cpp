// Font descriptors read into layers of glyphs, and text drawn through them.
//
// Sections, in order:
//   life; loading; errors; argument kinds; commands.
#include "graphics/FontData.h"
#include "files/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/Common.h"
#include "platform/Platform.h"

namespace Kiln {

namespace {

const char kInvalidParam[] = "Invalid Paramater Type";  // spelled as users have always seen it

// The commands in the order they are matched, with their element counts
// (command word included).
enum Command {
  CMD_DEFINE,
  CMD_CREATE_HORZ_SPAN_RECT_LIST,
  CMD_SET_DEFAULT_POINT_SIZE,
  CMD_SET_CHAR_MAP,
  CMD_CREATE_LAYER,
  CMD_CREATE_LAYER_FROM,
  CMD_LAYER_REQUIRE_TAGS,
  CMD_LAYER_EXCLUDE_TAGS,
  CMD_LAYER_POINT_RANGE,
  CMD_LAYER_SET_POINT_SIZE,
  CMD_LAYER_SET_HEIGHT,
  CMD_LAYER_SET_IMAGE,
  CMD_LAYER_SET_DRAW_MODE,
  CMD_LAYER_SET_COLOR_MULT,
  CMD_LAYER_SET_COLOR_ADD,
  CMD_LAYER_SET_ASCENT,
  CMD_LAYER_SET_ASCENT_PADDING,
  CMD_LAYER_SET_LINE_SPACING_OFFSET,
  CMD_LAYER_SET_OFFSET,
  CMD_LAYER_SET_CHAR_WIDTHS,
  CMD_LAYER_SET_SPACING,
  CMD_LAYER_SET_IMAGE_MAP,
  CMD_LAYER_SET_CHAR_OFFSETS,
  CMD_LAYER_SET_KERNING_PAIRS,
  CMD_LAYER_SET_BASE_ORDER,
  CMD_LAYER_SET_CHAR_ORDERS,
  // Sizes the table below and also stands for "no command matched".
  CMD_COUNT
};

struct CommandInfo {
  const char* mName;
  size_t mElements;
};

// Indexed by Command, so each row must stand at its enumerator's place. A row left out would leave
// a null name at the end, which the search would still read.
const CommandInfo kCommands[CMD_COUNT] = {
    {"Define", 3},
    {"CreateHorzSpanRectList", 4},
    {"SetDefaultPointSize", 2},
    {"SetCharMap", 3},
    {"CreateLayer", 2},
    {"CreateLayerFrom", 3},
    {"LayerRequireTags", 3},
    {"LayerExcludeTags", 3},
    {"LayerPointRange", 4},
    {"LayerSetPointSize", 3},
    {"LayerSetHeight", 3},
    {"LayerSetImage", 3},
    {"LayerSetDrawMode", 3},
    {"LayerSetColorMult", 3},
    {"LayerSetColorAdd", 3},
    {"LayerSetAscent", 3},
    {"LayerSetAscentPadding", 3},
    {"LayerSetLineSpacingOffset", 3},
    {"LayerSetOffset", 3},
    {"LayerSetCharWidths", 4},
    {"LayerSetSpacing", 3},
    {"LayerSetImageMap", 4},
    {"LayerSetCharOffsets", 4},
    {"LayerSetKerningPairs", 4},
    {"LayerSetBaseOrder", 3},
    {"LayerSetCharOrders", 4},
};

// The token of a single element, or null for a list; mIsList is what makes the cast valid. The
// pointer lives only as long as the element.
const std::string* TokenOf(const DataElement* value) {
  return value->mIsList ? nullptr : &static_cast<const SingleDataElement*>(value)->mString;
}

// A literal int: converted as written, no define lookup and no quote removal.
bool LiteralInt(const DataElement* value, int* out) {
  const std::string* token = TokenOf(value);
  return token != nullptr && StringToInt(*token, out);
}

// Unsigned, so that a byte such as 0xE9 gives index 233 and not a negative one. Callers check the
// length first; only the first character counts here.
unsigned char CharIndex(const std::string& oneChar) { return static_cast<unsigned char>(oneChar[0]); }

}  // namespace

// --- life ----------------------------------------------------------------------------------------

FontData::FontData() {
  // Every character stands for itself until a SetCharMap command or the legacy letter fallback
  // says otherwise.
  for (int i = 0; i < 256; ++i) mCharMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData() {
  // The layers release their image references as the list goes.
}

// fetch_sub gives the count before the subtraction, so 1 means the last reference has just gone.
// The object must come from new, and a caller must not touch it after this call.
void FontData::DeRef() {
  if (mRefCount.fetch_sub(1) == 1) delete this;
}

// --- loading -------------------------------------------------------------------------------------

void FontData::BeginLoad(FontHost* app, const std::string& fileName) {
  // Set before any reading, because Error stays silent while there is no host.
  mApp = app;
  mCurrentLine.clear();
  mFontErrorHeader = "Font Descriptor Error in " + fileName + "\r\n";
  // LayerSetImage later resolves image paths against this file's directory.
  mSourceFile = fileName;
}

// The result tells only whether a load was tried; whether the descriptor was read well stands in
// mInitialized. An object already initialized refuses and keeps what it has.
bool FontData::Load(FontHost* app, const std::string& fileName) {
  if (mInitialized) return false;
  BeginLoad(app, fileName);
  mInitialized = LoadDescriptor(fileName);
  return true;
}

// As Load, but the text comes from the given source; the file name still serves error messages and
// image paths.
bool FontData::LoadSource(FontHost* app, const std::string& fileName, ByteSource& source) {
  if (mInitialized) return false;
  BeginLoad(app, fileName);
  mInitialized = LoadDescriptorSource(source);
  return true;
}

// Builds one nameless layer from an image and a widths file: first the width of the space and the
// ascent, then pairs of a character and its width. If the two leading numbers cannot be read, the
// pairs are skipped, the ascent stays at the image height and the load still succeeds.
bool FontData::LoadLegacy(Image* image, const std::string& fileName) {
  if (mInitialized) return false;
  FontLayer* layer = NewLayer("", nullptr);
  const int imageWidth = image ? image->mWidth : 0;
  const int imageHeight = image ? image->mHeight : 0;
  if (MemoryImage* memoryImage = AsMemoryImage(image)) layer->mImage = memoryImage;
  layer->mDefaultHeight = imageHeight;
  layer->mAscent = imageHeight;

  // Straight from the disk: these files never went into the pack.
  std::FILE* file = OpenDiskFile(fileName, "r");
  if (file == nullptr) return false;
  mSourceFile = fileName;

  int spaceWidth = 0, ascent = 0;
  if (std::fscanf(file, "%d%d", &spaceWidth, &ascent) == 2) {
    layer->mCharData[' '].mWidth = spaceWidth;
    layer->mAscent = ascent;
    // The glyphs stand side by side in the image in file order.
    int64_t x = 0;
    // Room for one character and the terminator. "%1s" skips white space, which is why the space
    // cannot appear in the list and has its width at the head of the file.
    char text[2] = {};
    int width = 0;
    // A character without a readable width ends the list, as the end of the file does.
    while (std::fscanf(file, "%1s%d", text, &width) == 2) {
      CharData& data = layer->mCharData[static_cast<unsigned char>(text[0])];
      data.mWidth = width;
      // Only the part of the rectangle that lies in the image is kept, so a widths
      // file that does not match its image never reads outside it.
      const int64_t left = std::clamp<int64_t>(x, 0, imageWidth);
      // In an image 100 wide, a glyph at 90 with width 20 keeps a rectangle 10 wide but still
      // advances by 20; the next one starts at 110 and gets an empty rectangle. A negative width
      // gives an empty one too.
      const int64_t right = std::clamp<int64_t>(x + width, left, imageWidth);
      data.mImageRect = Rect(int(left), 0, int(right - left), imageHeight);
      x += width;
    }
  }
  // A letter listed in one case only serves for both: with "a" but no "A" in the file, "A" is
  // mapped to "a". Where both or neither have a width, the map stays as it was.
  for (int c = 'A'; c <= 'Z'; ++c) {
    const int lower = c - 'A' + 'a';
    if (layer->mCharData[c].mWidth == 0 && layer->mCharData[lower].mWidth != 0) mCharMap[c] = uint8_t(lower);
    if (layer->mCharData[lower].mWidth == 0 && layer->mCharData[c].mWidth != 0) mCharMap[lower] = uint8_t(c);
  }
  mInitialized = true;
  std::fclose(file);
  return true;
}

// --- errors --------------------------------------------------------------------------------------

bool FontData::Error(const std::string& message) {
  // The result is false on each path, so that callers can report and fail in one return statement.
  // The line being read is added only when there is one.
  if (mApp == nullptr) return false;
  std::string text = mFontErrorHeader + message;
  if (!mCurrentLine.empty()) text += " on Line " + StrFormat("%d:\r\n\r\n", mCurrentLineNum) + mCurrentLine;
  mApp->FatalError(text);
  return false;
}

// --- argument kinds ------------------------------------------------------------------------------

bool FontData::DataToLayer(const DataElement* source, FontLayer** layer) {
  *layer = nullptr;
  const std::string* token = TokenOf(source);
  if (token == nullptr) return false;
  // Layer names are stored in upper case, so the lookup ignores case. An unknown name is reported
  // here, while a list in place of a name fails without a message and leaves that to the caller.
  auto it = mFontLayerMap.find(StringToUpper(*token));
  if (it == mFontLayerMap.end()) {
    Error("Undefined Layer");
    return false;
  }
  *layer = it->second;
  return true;
}

// Accepts two forms: a single packed integer, where an alpha byte of 0 means opaque, or a list of
// at least four fractions for red, green, blue and alpha. The list (1, 0.5, 0, 1) gives 255, 127,
// 0, 255, since 127.5 is truncated.
bool FontData::DataToColor(const DataElement* source, Color* color) {
  if (const std::string* token = TokenOf(source)) {
    int packed = 0;
    if (!StringToInt(*token, &packed)) return false;
    *color = Color(static_cast<uint32_t>(packed));
    return true;
  }
  std::vector<double> values;
  if (!DataToDoubleVector(source, &values) || values.size() < 4) return false;
  auto channel = [](double v) {
    // NaN fails every comparison, so the negated test below sends it to the lower bound instead of
    // into the cast, where it would be undefined.
    const double scaled = v * 255.0;
    // Far out of range values are held at a bound rather than overflowing the int.
    if (!(scaled > -1e6)) return -1000000;
    if (scaled > 1e6) return 1000000;
    return static_cast<int>(scaled);
  };
  *color = Color(channel(values[0]), channel(values[1]), channel(values[2]), channel(values[3]));
  return true;
}

// --- commands ------------------------------------------------------------------------------------

int64_t FontData::ResolvedSize(const DataElement* value) {
  // Counts the elements a value would have once its defines are put in, without building it. A
  // define counts with its stored size, an unknown token as 1, and a list as 1 plus its contents:
  // a list of a plain token and a define of size 5 makes 7.
  if (const std::string* token = TokenOf(value)) {
    auto it = mDefineSizes.find(StringToUpper(*token));
    return it == mDefineSizes.end() ? 1 : it->second;
  }
  int64_t size = 1;
  for (const auto& e : static_cast<const ListDataElement*>(value)->mElements) {
    size += ResolvedSize(e.get());
    if (size > kMaxDefineElements) break;  // far enough to refuse
  }
  return size;
}

// Expects the name in upper case, as the keys are stored. The value, its size and the running
// total change together; the size must be subtracted before its entry is erased.
void FontData::RemoveDefine(const std::string& name) {
  auto it = mDefines.find(name);
  if (it == mDefines.end()) return;
  mDefines.erase(it);
  mDefineElements -= mDefineSizes[name];
  mDefineSizes.erase(name);
}

void FontData::SetDefine(const std::string& name, std::unique_ptr<DataElement> value) {
  // The old value leaves the total first, or a redefinition would be counted twice.
  RemoveDefine(name);
  // Measured before the move, which leaves value null.
  const int64_t size = ResolvedSize(value.get());
  mDefines[name] = std::move(value);
  mDefineSizes[name] = size;
  mDefineElements += size;
}

// Appends an empty layer, or a copy of source, and enters it under its upper-case name. The map
// holds pointers into the list, so the list must be a container that does not move its elements as
// it grows. Null means the layer limit was reached.
FontLayer* FontData::NewLayer(const std::string& name, const FontLayer* source) {
  if (mFontLayerList.size() >= kMaxLayers) {
    Error("Too Many Layers");
    return nullptr;
  }
  if (source) {
    mFontLayerList.push_back(*source);
  } else {
    mFontLayerList.emplace_back(this);
  }
  FontLayer* layer = &mFontLayerList.back();
  layer->mFontData = this;
  // emplace does not replace an entry: a repeated name is reported and goes on meaning the first
  // layer, while the new one stays in the list and is returned.
  if (!mFontLayerMap.emplace(name, layer).second) Error("Layer Already Exists");
  return layer;
}

// Runs one parsed command. The word is looked up regardless of case, then the element count and
// the expanded size are checked before anything is changed. The first switch handles commands that
// need no existing layer as their target; the rest find their layer and go to the second switch.
// False means the command failed.
bool FontData::HandleCommand(const ListDataElement& params) {
  // The arguments as plain views; the command owns them.
  std::vector<const DataElement*> e;
  e.reserve(params.mElements.size());
  for (const auto& element : params.mElements) e.push_back(element.get());
  const std::string* word = e.empty() ? nullptr : TokenOf(e[0]);
  int command = CMD_COUNT;
  if (word) {
    for (int i = 0; i < CMD_COUNT; ++i) {
      if (StringToUpper(*word) == StringToUpper(kCommands[i].mName)) {
        command = i;
        break;
      }
    }
  }
  if (command == CMD_COUNT) return Error("Unknown Command");
  if (e.size() != kCommands[command].mElements) return Error("Invalid Number of Parameters");
  // The first argument names what the command makes or changes, except in these two.
  const size_t firstValue = command == CMD_SET_DEFAULT_POINT_SIZE || command == CMD_SET_CHAR_MAP ? 1 : 2;
  // Measured before anything is resolved, because a short line can name large defines many times:
  // a list naming a define of size 1000 three times counts as 3001.
  int64_t expanded = 0;
  for (size_t i = firstValue; i < e.size(); ++i) expanded += ResolvedSize(e[i]);
  if (expanded > kMaxArgumentElements) return Error("Arguments Too Large");

  switch (command) {
    case CMD_DEFINE: {
      const std::string* name = TokenOf(e[1]);
      if (name == nullptr || IsImmediate(*name)) return Error(kInvalidParam);
      const std::string key = StringToUpper(*name);
      // Dropped before the limit is tested, so a redefinition is not charged for the value it
      // replaces. From here on the value's own name counts as a plain token, and a command that
      // fails later leaves the name undefined.
      RemoveDefine(key);
      if (mDefineElements + ResolvedSize(e[2]) > kMaxDefineElements) return Error("Arguments Too Large");
      std::unique_ptr<DataElement> value;
      if (e[2]->mIsList) {
        auto resolved = std::make_unique<ListDataElement>();
        if (!ResolveList(static_cast<const ListDataElement*>(e[2]), resolved.get())) return false;
        value = std::move(resolved);
      } else {
        const std::string& token = *TokenOf(e[2]);
        DataElement* named = FindDefine(token);
        // A copy, so that each define owns its value and removing one leaves the other whole.
        value = named ? named->Duplicate() : std::make_unique<SingleDataElement>(token);
      }
      SetDefine(key, std::move(value));
      return true;
    }

    // Cuts a row into rectangles side by side and stores them as a define, ready for
    // LayerSetImageMap. From rect (10, 0, 100, 12) and widths (5, 7) come (10, 0, 5, 12) and (15,
    // 0, 7, 12); the rect's own width is not used.
    case CMD_CREATE_HORZ_SPAN_RECT_LIST: {
      const std::string* name = TokenOf(e[1]);
      std::vector<int> rect, widths;
      if (name == nullptr || !DataToIntVector(e[2], &rect) || rect.size() != 4 || !DataToIntVector(e[3], &widths))
        return Error(kInvalidParam);
      // Each width makes a list and its four fields, five elements, and the outer list adds one:
      // two widths cost 11.
      if (mDefineElements + 1 + 5 * int64_t(widths.size()) > kMaxDefineElements) return Error("Arguments Too Large");
      auto list = std::make_unique<ListDataElement>();
      int64_t x = rect[0];  // wide, so that a long row of wide glyphs cannot overflow
      for (int width : widths) {
        auto entry = std::make_unique<ListDataElement>();
        for (const std::string& field : {StrFormat("%lld", static_cast<long long>(x)), StrFormat("%d", rect[1]),
                                         StrFormat("%d", width), StrFormat("%d", rect[3])})
          entry->mElements.push_back(std::make_unique<SingleDataElement>(field));
        list->mElements.push_back(std::move(entry));
        x += width;
      }
      SetDefine(StringToUpper(*name), std::move(list));
      return true;
    }

    case CMD_SET_DEFAULT_POINT_SIZE:
      if (!LiteralInt(e[1], &mDefaultPointSize)) return Error(kInvalidParam);
      return true;

    case CMD_SET_CHAR_MAP: {
      std::vector<std::string> from, to;
      if (!DataToStringVector(e[1], &from) || !DataToStringVector(e[2], &to)) return Error(kInvalidParam);
      if (from.size() != to.size()) return Error("List Size Mismatch");
      bool bad = false;
      for (size_t i = 0; i < from.size(); ++i) {
        if (from[i].size() != 1 || to[i].size() != 1) {
          bad = true;
          // The good pairs still take effect; the command reports the bad ones once, after the
          // loop.
          continue;
        }
        mCharMap[CharIndex(from[i])] = CharIndex(to[i]);
      }
      return bad ? Error(kInvalidParam) : true;
    }

    case CMD_CREATE_LAYER: {
      const std::string* name = TokenOf(e[1]);
      if (name == nullptr) return Error(kInvalidParam);
      return NewLayer(StringToUpper(*name), nullptr) != nullptr;
    }

    case CMD_CREATE_LAYER_FROM: {
      const std::string* name = TokenOf(e[1]);
      if (name == nullptr) return Error(kInvalidParam);
      FontLayer* source;
      if (!DataToLayer(e[2], &source)) return Error(kInvalidParam);
      // The new layer takes the source's settings as they stand at this point in the descriptor,
      // so the order of commands matters.
      return NewLayer(StringToUpper(*name), source) != nullptr;
    }

    default: break;
  }

  // Every other command works on a layer named by its first argument.
  FontLayer* layer;
  if (!DataToLayer(e[1], &layer)) return Error(kInvalidParam);

  auto literal = [&](int* field) { return LiteralInt(e[2], field) ? true : Error(kInvalidParam); };

  // Two lists walked in parallel: a bad element is skipped, the good ones are
  // applied, and the command fails at the end.
  auto walkStrings = [&](const std::vector<std::string>& keys, size_t keyLength, size_t valueCount,
                         auto&& apply) -> bool {
    if (keys.size() != valueCount) return Error("List Size Mismatch");
    bool bad = false;
    for (size_t i = 0; i < keys.size(); ++i) {
      // The length is tested first, so apply runs only on keys of the right size and may index
      // their characters freely.
      if (keys[i].size() != keyLength || !apply(i)) bad = true;
    }
    return bad ? Error(kInvalidParam) : true;
  };

  switch (command) {
    case CMD_LAYER_REQUIRE_TAGS:
    case CMD_LAYER_EXCLUDE_TAGS: {
      std::vector<std::string> tags;
      if (!DataToStringVector(e[2], &tags)) return Error(kInvalidParam);
      auto& target = command == CMD_LAYER_REQUIRE_TAGS ? layer->mRequiredTags : layer->mExcludedTags;
      // Tags are added to those already there, so a repeated command extends the list, and a layer
      // made from another keeps the ones it was copied with.
      for (const std::string& tag : tags) target.push_back(StringToUpper(tag));
      return true;
    }

    case CMD_LAYER_POINT_RANGE: {
      int lo = 0, hi = 0;
      // Both bounds are read before either is stored, so a bad one leaves the old range whole.
      if (!LiteralInt(e[2], &lo) || !LiteralInt(e[3], &hi)) return Error(kInvalidParam);
      layer->mMinPointSize = lo;
      layer->mMaxPointSize = hi;
      return true;
    }

    case CMD_LAYER_SET_POINT_SIZE: return literal(&layer->mPointSize);
    case CMD_LAYER_SET_HEIGHT: return literal(&layer->mHeight);
    case CMD_LAYER_SET_ASCENT: return literal(&layer->mAscent);
    case CMD_LAYER_SET_ASCENT_PADDING: return literal(&layer->mAscentPadding);
    case CMD_LAYER_SET_LINE_SPACING_OFFSET: return literal(&layer->mLineSpacingOffset);
    case CMD_LAYER_SET_SPACING: return literal(&layer->mSpacing);
    case CMD_LAYER_SET_BASE_ORDER: return literal(&layer->mBaseOrder);

    case CMD_LAYER_SET_IMAGE: {
      std::string file;
      if (!DataToString(e[2], &file)) return Error(kInvalidParam);
      const std::string path = ResolvePath(file, GetFileDirectory(mSourceFile));
      bool isNew = false;
      SharedImageRef image;
      // Without a host the reference stays empty and ends in the same error as a failed load.
      if (mApp) image = mApp->GetSharedImage(path, "", &isNew);
      MemoryImage* memoryImage = image.GetMemoryImage();
      if (memoryImage == nullptr) return Error("Failed to Load Image");
      // The image may be shared with other users, so it is converted only by the one that first
      // loads it.
      if (isNew) memoryImage->Palettize();
      layer->mImage = image;
      return true;
    }

    case CMD_LAYER_SET_DRAW_MODE: {
      int mode = 0;
      // Just these two modes are accepted; anything else leaves the layer's mode as it was.
      if (!LiteralInt(e[2], &mode) || (mode != DRAWMODE_NORMAL && mode != DRAWMODE_ADDITIVE))
        return Error(kInvalidParam);
      layer->mDrawMode = mode;
      return true;
    }

    case CMD_LAYER_SET_COLOR_MULT:
    case CMD_LAYER_SET_COLOR_ADD: {
      Color color;
      if (!DataToColor(e[2], &color)) return Error(kInvalidParam);
      (command == CMD_LAYER_SET_COLOR_MULT ? layer->mColorMult : layer->mColorAdd) = color;
      return true;
    }

    case CMD_LAYER_SET_OFFSET: {
      std::vector<int> offset;
      if (!DataToIntVector(e[2], &offset) || offset.size() != 2) return Error(kInvalidParam);
      layer->mOffset = Point{offset[0], offset[1]};
      return true;
    }

    case CMD_LAYER_SET_CHAR_WIDTHS:
    case CMD_LAYER_SET_CHAR_ORDERS: {
      std::vector<std::string> chars;
      std::vector<int> values;
      if (!DataToStringVector(e[2], &chars) || !DataToIntVector(e[3], &values)) return Error(kInvalidParam);
      // Widths and orders differ only in the field they fill, so they share the checks and the
      // walk.
      return walkStrings(chars, 1, values.size(), [&](size_t i) {
        CharData& data = layer->mCharData[CharIndex(chars[i])];
        (command == CMD_LAYER_SET_CHAR_WIDTHS ? data.mWidth : data.mOrder) = values[i];
        return true;
      });
    }

    case CMD_LAYER_SET_KERNING_PAIRS: {
      std::vector<std::string> pairs;
      std::vector<int> values;
      if (!DataToStringVector(e[2], &pairs) || !DataToIntVector(e[3], &values)) return Error(kInvalidParam);
      // The offset is filed under the pair's first character, at the index of its second. A value
      // of -3 is kept as it is, while 200 wraps to -56.
      return walkStrings(pairs, 2, values.size(), [&](size_t i) {
        // Kept in a signed byte: the value's low 8 bits.
        layer->mCharData[CharIndex(pairs[i])].mKerningOffsets[static_cast<unsigned char>(pairs[i][1])] =
            static_cast<int8_t>(static_cast<uint8_t>(values[i] & 0xFF));
        return true;
      });
    }

    case CMD_LAYER_SET_IMAGE_MAP:
    case CMD_LAYER_SET_CHAR_OFFSETS: {
      std::vector<std::string> chars;
      ListDataElement entries;
      if (!DataToStringVector(e[2], &chars) || !DataToList(e[3], &entries)) return Error(kInvalidParam);
      if (chars.size() != entries.mElements.size()) return Error("List Size Mismatch");
      const size_t wanted = command == CMD_LAYER_SET_IMAGE_MAP ? 4 : 2;
      MemoryImage* image = layer->mImage.GetMemoryImage();
      // The rectangles are checked against the image, so LayerSetImage must come before
      // LayerSetImageMap. Character offsets need no image.
      if (command == CMD_LAYER_SET_IMAGE_MAP && image == nullptr) return Error("Layer image not set");
      bool bad = false;
      for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<int> v;
        if (chars[i].size() != 1 || !DataToIntVector(entries.mElements[i].get(), &v) || v.size() != wanted) {
          bad = true;
          continue;
        }
        CharData& data = layer->mCharData[CharIndex(chars[i])];
        if (command == CMD_LAYER_SET_CHAR_OFFSETS) {
          data.mOffset = Point{v[0], v[1]};
          continue;
        }
        // A glyph is drawn from exactly this rectangle: it must lie in the image,
        // and a negative size never does.
        const int64_t x = v[0], y = v[1], w = v[2], h = v[3];
        // The sums are 64-bit, so large values cannot wrap round and pass. In an image 64 wide, x
        // 60 with width 4 fits and width 5 does not. This error ends the command at once, and
        // glyphs set earlier in the list keep their rectangles.
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > image->mWidth || y + h > image->mHeight)
          return Error("Image rectangle out of bounds");
        data.mImageRect = Rect(v[0], v[1], v[2], v[3]);
      }
      if (command == CMD_LAYER_SET_IMAGE_MAP) {
        // The default height is the lowest reach of any glyph: one 12 high with a vertical offset
        // of 3 counts as 15. Offsets enter only if set before this command, since
        // LayerSetCharOffsets does not work the height out again.
        int64_t tallest = 0;
        for (const CharData& data : layer->mCharData)
          tallest = std::max<int64_t>(tallest, int64_t(data.mImageRect.mHeight) + data.mOffset.mY);
        layer->mDefaultHeight = int(std::min<int64_t>(tallest, INT32_MAX));
      }
      return bad ? Error(kInvalidParam) : true;
    }

    default: return Error("Unknown Command");
  }
}

}  // namespace Kiln
