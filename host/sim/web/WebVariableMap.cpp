/*
 * Finds the PLC memory location of a web page's variable identifier. The constructor builds a
 * table from numeric ids (Tdi) to resolved variables. It fills the table first from the Item tags
 * of the variables document, then from the variable table's own ids that the document did not
 * name. Locate parses an identifier and either takes its area, offset, bit and type directly, or
 * looks up its id in that table and picks a candidate by memory code and type.
 */
#include "host/sim/web/WebVariableMap.h"

#include <strings.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "core/TextEncoding.h"
#include "host/sim/FileReadProblem.h"
#include "host/sim/web/XmlScan.h"
#include "platform/win/FileIo.h"

namespace {

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The type name an identifier carries for a variable of this shape.
bool TypeMatches(const PlcTypeShape& shape, const std::string& typeName) {
  // Host type names compare without regard to case, and a structure also answers to the type name
  // UDINT.
  if (SameText(shape.hostTypeName, typeName)) return true;
  return shape.kind == PlcTypeShape::Kind::Struct && typeName == "UDINT";
}

}  // namespace

WebVariableMap::WebVariableMap(const HostProject& project, const VariableTable& table,
                               const std::string& variablesDocument)
    : structs_(project.structs) {
  std::string all;
  // A document that is not there maps nothing; one that is there but cannot
  // be read (a pipe or a device is never opened) would map the values wrongly.
  if (!variablesDocument.empty() &&
      !ReadWholeNativeFile(variablesDocument, all, kLargestDocumentFile, TReadStop::kFinishes) && errno != ENOENT) {
    // ENOENT lets a missing document through, leaving `all` empty so no Item tag is found.
    const int error = errno;
    throw std::runtime_error("cannot read the variables document " + variablesDocument + " (" +
                             FileReadProblem(error, kLargestDocumentFile) + ")");
  }
  for (const XmlTag& tag : FindXmlTags(all, "Item")) {
    const std::string_view element = std::string_view(all).substr(tag.position, tag.length);
    const std::string tdi = XmlTagAttribute(element, "Tdi");
    const auto variable = table.Resolve(DecodeHtmlEntities(XmlTagAttribute(element, "Name")));
    std::uint32_t number = 0;
    // Tdi is hexadecimal and must be read whole. An Item with a bad Tdi, or with a Name the table
    // cannot resolve, is skipped. Several Items may share one Tdi and all become candidates.
    const auto [end, error] = std::from_chars(tdi.data(), tdi.data() + tdi.size(), number, 16);
    if (tdi.empty() || error != std::errc() || end != tdi.data() + tdi.size() || !variable) continue;
    AddMapped(number, *variable);
  }
  for (const std::string& name : table.Names()) {
    const auto variable = table.Resolve(name);
    // The table's ids fill in only ids the document left unmapped. For an id the document names,
    // only the document's variables are candidates.
    if (variable && variable->tdi != 0 && !mapped_.count(variable->tdi)) AddMapped(variable->tdi, *variable);
  }
}

void WebVariableMap::AddMapped(std::uint32_t tdi, const ResolvedVariable& variable) {
  mapped_[tdi].push_back(variable);
}

std::optional<WebVariable> WebVariableMap::Locate(const std::string& identifier) const {
  const std::optional<WebIdentifier> id = ParseWebIdentifier(identifier);
  if (!id) return std::nullopt;
  return id->mapped ? LocateMapped(*id) : LocateDirect(*id);
}

std::optional<WebVariable> WebVariableMap::LocateDirect(const WebIdentifier& id) const {
  WebVariable v;
  try {
    v.shape = ShapeOfType(id.typeName, structs_);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // A bit type needs a bit number, and any other type must have none.
  if (v.shape->isBit != (id.bit >= 0)) return std::nullopt;
  v.area = id.area;
  v.address = id.offset;
  v.bit = id.bit;
  v.format = id.format;
  return v;
}

std::optional<WebVariable> WebVariableMap::LocateMapped(const WebIdentifier& id) const {
  const auto found = mapped_.find(id.tdi);
  if (found == mapped_.end()) return std::nullopt;
  const ResolvedVariable* chosen = nullptr;
  for (const ResolvedVariable& candidate : found->second) {
    // When the identifier names a memory code, candidates in other areas are skipped. The first
    // remaining candidate is kept unless a later one's type matches.
    if (id.code >= 0 && PlcAreaMemoryCode(candidate.area) != id.code) continue;
    if (chosen == nullptr) chosen = &candidate;
    if (TypeMatches(*candidate.shape, id.typeName)) {
      chosen = &candidate;
      break;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  WebVariable v;
  v.area = chosen->area;
  v.address = chosen->address;
  // A bit variable's negative bit becomes 0; other shapes carry -1.
  v.bit = chosen->shape->isBit ? std::max(chosen->bit, 0) : -1;
  v.shape = chosen->shape;
  v.format = id.format;
  return v;
}
