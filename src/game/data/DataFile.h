#pragma once
// Small aids for reading the game's XML data files.
#include <string>
#include <vector>

#include "files/DataNumbers.h"  // the number check every data reader shares

namespace Kiln {

class XMLElement;
class XMLParser;

// The attribute's text; empty when the element does not have it (the same as an
// empty attribute to every reader of the game's files).
const std::string& AttributeText(const XMLElement& element, const char* name);
inline bool HasAttribute(const XMLElement& element, const char* name) { return !AttributeText(element, name).empty(); }
// The game's data numbers are screen positions, ticks, money, weights and
// percentages, none near a million. Kept this far inside an int, every sum and
// product the game makes of them (a table sliding in over 120 ticks, a cook
// clock of 100 a unit, a tip percent of a bill) stays inside one too, so a
// number past it is damage, said as any other.
inline constexpr int kMaxDataNumber = 1000000;

// What is wrong with a number's text ("is not a number", "is out of range
// (-1000000 to 1000000)"); "" when it is a number within kMaxDataNumber. For
// numbers that share one attribute, such as a colour's components.
std::string DataNumberProblem(const std::string& text, std::string (*problemOf)(const std::string&) = DataIntProblem);
// What is wrong with a number attribute, as every data reader says it
// (name="text" is not a number; name="text" is out of range (-1000000 to
// 1000000)); "" when it is absent, empty or a number within kMaxDataNumber
// (problemOf: DataIntProblem or DataDoubleProblem).
std::string NumberAttributeProblem(const XMLElement& element, const char* name,
                                   std::string (*problemOf)(const std::string&) = DataIntProblem);
// The attribute as a number: decimal or "0x" hexadecimal with an optional '-';
// absent or other text reads 0.
int IntAttribute(const XMLElement& element, const char* name);
// Sets *field when the attribute is present and not empty (0 when it is not a
// number); true when it did.
bool ReadIntAttribute(const XMLElement& element, const char* name, int* field);
bool ReadDoubleAttribute(const XMLElement& element, const char* name, double* field);
// For readers that keep going past a bad number: when the attribute's text is
// no number the game takes (NumberAttributeProblem), "line N: name="text" is
// not a number" is added to *problems, so that the reader's caller can name it
// with the file, and false is returned: the reader then reads it as absent.
bool NoteNumberProblem(const XMLParser& parser, const XMLElement& element, const char* name,
                       std::vector<std::string>* problems);
// ReadIntAttribute for such readers: a number it notes is not read.
bool ReadNotedIntAttribute(const XMLParser& parser, const XMLElement& element, const char* name, int* field,
                           std::vector<std::string>* problems);

// The next start element, skipping end and text elements; false at the end of
// the file or where it breaks.
bool NextStartElement(XMLParser& parser, XMLElement* element);

// Opens the file through the file layer; false, with "<file>: cannot be opened"
// in *error, when it cannot.
bool OpenDataFile(XMLParser& parser, const std::string& fileName, std::string* error);
// After the last element: false when the file broke part way, with the file, the
// line the parser had reached and what it found there in *error; false too for
// a file that held no element at all (cut short after its declaration).
bool FinishDataFile(const XMLParser& parser, std::string* error);

}  // namespace Kiln
