// Hostile descriptor files, with defines and every conversion run on each command.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Common.h"
#include "files/DescParser.h"

namespace {

// Each command goes through every value conversion, and one of the right shape also becomes a
// define, so that later commands can resolve against values the input itself supplied.
class FuzzParser : public Kiln::DescParser {
 public:
  bool HandleCommand(const Kiln::ListDataElement& params) override {
    using namespace Kiln;
    std::string s;
    // These outlive one pass of the loop, so from the second element on each conversion is handed
    // a container that already holds results.
    std::vector<std::string> strings;
    std::vector<int> ints;
    std::vector<double> reals;
    for (size_t i = 1; i < params.mElements.size(); ++i) {
      const DataElement* e = params.mElements[i].get();
      DataToString(e, &s);
      DataToStringVector(e, &strings);
      DataToIntVector(e, &ints);
      DataToDoubleVector(e, &reals);
      ListDataElement list;
      DataToList(e, &list);
      DataElementToString(&list);
    }
    // The list check makes the cast of the name below valid. At 64 defines even an existing name
    // is no longer replaced, which bounds what a long input can build up.
    if (params.mElements.size() == 3 && !params.mElements[1]->mIsList && mDefines.size() < 64) {
      std::string name = StringToUpper(static_cast<const SingleDataElement*>(params.mElements[1].get())->mString);
      std::unique_ptr<DataElement> value;
      if (params.mElements[2]->mIsList) {
        auto list = std::make_unique<ListDataElement>();
        if (!ResolveList(static_cast<const ListDataElement*>(params.mElements[2].get()), list.get())) return false;
        value = std::move(list);
      } else {
        // The parameters keep their own element, so the define needs a copy that outlives this
        // command.
        value = params.mElements[2]->Duplicate();
      }
      mDefines[name] = std::move(value);
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzParser parser;
  auto source = Kiln::MakeMemorySource(data, size);
  parser.LoadDescriptorSource(*source);
  return 0;
}
