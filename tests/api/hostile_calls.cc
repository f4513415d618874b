#include "api/hostile_calls.h"

#include <cstring>
#include <fstream>
#include <algorithm>
#include <sstream>

namespace rymhostile {
namespace {

std::string StripComments(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      if (end == std::string::npos) break;
      i = end + 1;
      out += ' ';
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
    } else if (s[i] == '#') {  // preprocessor lines
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool ParseParam(std::string text, const Header& h, Param* p, std::string* error) {
  text = Trim(text);
  p->type = text;
  bool array = false;
  if (size_t br = text.find('['); br != std::string::npos) {
    array = true;
    text = Trim(text.substr(0, br));
  }
  // The name is the last identifier.
  size_t e = text.size();
  size_t b = e;
  while (b > 0 && (std::isalnum(static_cast<unsigned char>(text[b - 1])) || text[b - 1] == '_')) --b;
  p->name = text.substr(b, e - b);
  std::string type = Trim(text.substr(0, b));
  p->depth = int(std::count(type.begin(), type.end(), '*')) + (array ? 1 : 0);
  p->constTarget = type.rfind("const", 0) == 0;
  std::istringstream words(type);
  std::string w;
  while (words >> w) {
    while (!w.empty() && w.back() == '*') w.pop_back();
    while (!w.empty() && w.front() == '*') w.erase(0, 1);
    if (!w.empty() && w != "const") p->base = w;
  }
  if (p->name.empty() || p->base.empty()) {
    *error = "cannot read parameter '" + p->type + "'";
    return false;
  }
  if (p->depth > 0) {
    p->kind = Kind::Pointer;
    return true;
  }
  static const std::map<std::string, std::pair<int, bool>> kInts = {
      {"int", {32, true}},     {"int32_t", {32, true}}, {"uint32_t", {32, false}}, {"int16_t", {16, true}},
      {"uint16_t", {16, false}}, {"int8_t", {8, true}},  {"uint8_t", {8, false}}};
  if (auto it = kInts.find(p->base); it != kInts.end()) {
    p->kind = Kind::Int;
    p->intBits = it->second.first;
    p->intSigned = it->second.second;
  } else if (h.enums.count(p->base)) {
    p->kind = Kind::Int;
    p->enumType = true;
  } else if (p->base == "int64_t") {
    p->kind = Kind::Int64;
  } else if (p->base == "float") {
    p->kind = Kind::F32;
  } else if (p->base == "double") {
    p->kind = Kind::F64;
  } else if (p->base == "RymSize32") {
    p->kind = Kind::Size32;
  } else if (p->base == "RymPoint32") {
    p->kind = Kind::Point32;
  } else if (p->base == "RymPoint32f") {
    p->kind = Kind::Point32f;
  } else if (p->base == "RymPointPolar") {
    p->kind = Kind::PointPolar;
  } else if (p->base == "RymRect32") {
    p->kind = Kind::Rect32;
  } else {
    *error = "no calling rule for a parameter of type " + p->base;
    return false;
  }
  return true;
}

}  // namespace

Header ParseHeader(const std::string& path, std::string* error) {
  Header h;
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return h;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = StripComments(ss.str());

  // typedef enum Name RYM_ENUM_BASE { a = v, ... } Name;
  for (size_t at = text.find("typedef enum"); at != std::string::npos; at = text.find("typedef enum", at + 1)) {
    std::istringstream head(text.substr(at + 12, 64));
    std::string name;
    head >> name;
    const size_t open = text.find('{', at), close = text.find('}', open);
    if (open == std::string::npos || close == std::string::npos) break;
    auto& values = h.enums[name];
    std::istringstream body(text.substr(open + 1, close - open - 1));
    std::string item;
    while (std::getline(body, item, ',')) {
      const size_t eq = item.find('=');
      if (eq == std::string::npos) continue;
      const std::string enumerator = Trim(item.substr(0, eq));
      const int64_t v = std::stoll(Trim(item.substr(eq + 1)), nullptr, 0);
      values.push_back(v);
      if (name == "RymResult") h.statusValues[enumerator] = v;
    }
  }

  // RYM_API <return type> name(params);
  size_t pos = 0;
  while ((pos = text.find("RYM_API", pos)) != std::string::npos) {
    const size_t semi = text.find(';', pos);
    const size_t open = text.find('(', pos);
    const size_t close = text.rfind(')', semi);
    pos += 7;
    if (semi == std::string::npos || open == std::string::npos || open > semi) continue;  // the macro itself
    std::string head = Trim(text.substr(pos, open - pos));
    Proto p;
    size_t b = head.size();
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(head[b - 1])) || head[b - 1] == '_')) --b;
    p.name = head.substr(b);
    const std::string ret = Trim(head.substr(0, b));
    p.returnsStatus = ret == "RymResult";
    if (!p.returnsStatus && ret != "const RymVersionRecord*") {
      *error = "unknown return type '" + ret + "' of " + p.name;
      h.protos.clear();
      return h;
    }
    const std::string params = Trim(text.substr(open + 1, close - open - 1));
    if (params != "void") {
      std::string cur;
      for (char c : params) {
        if (c == ',') {
          p.params.emplace_back();
          if (!ParseParam(cur, h, &p.params.back(), error)) {
            *error += " in " + p.name;
            h.protos.clear();
            return h;
          }
          cur.clear();
        } else {
          cur += c;
        }
      }
      p.params.emplace_back();
      if (!ParseParam(cur, h, &p.params.back(), error)) {
        *error += " in " + p.name;
        h.protos.clear();
        return h;
      }
    }
    h.protos.push_back(std::move(p));
    pos = semi;
  }
  return h;
}

uint64_t CallExport(void* fn, const Proto& proto, const std::vector<ArgValue>& args) {
  // Integer-class eightbytes go to the six general registers in order, then to the stack; a
  // two-eightbyte record that no longer fits in registers goes to the stack whole, and later
  // integers may still take the registers left. Float-class eightbytes take xmm0-7. With the
  // vector registers never exhausted (checked), the stack holds integer eightbytes only, in
  // order, which a prototype of six integers, eight doubles and then integers reproduces.
  constexpr int kStack = 24;
  uint64_t gp[6] = {};
  uint64_t stack[kStack] = {};
  double xmm[8] = {};
  int ngp = 0, nst = 0, nxmm = 0;
  auto integer = [&](uint64_t v) {
    if (ngp < 6) gp[ngp++] = v;
    else stack[nst++] = v;
  };
  auto vector = [&](uint64_t bits) {
    if (nxmm >= 8) std::abort();
    std::memcpy(&xmm[nxmm++], &bits, 8);
  };
  for (size_t i = 0; i < proto.params.size(); ++i) {
    const Param& p = proto.params[i];
    const ArgValue& a = args[i];
    switch (p.kind) {
      case Kind::F32:
      case Kind::F64:
      case Kind::Point32f:
      case Kind::PointPolar:
        vector(a.lo);
        break;
      case Kind::Rect32:
        if (ngp <= 4) {
          gp[ngp++] = a.lo;
          gp[ngp++] = a.hi;
        } else {
          stack[nst++] = a.lo;
          stack[nst++] = a.hi;
        }
        break;
      default:
        integer(a.lo);
    }
    if (nst > kStack) std::abort();
  }
  using Fn = uint64_t (*)(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, double, double, double,
                          double, double, double, double, double, uint64_t, uint64_t, uint64_t, uint64_t,
                          uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                          uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                          uint64_t, uint64_t, uint64_t, uint64_t);
  Fn f = reinterpret_cast<Fn>(fn);
  return f(gp[0], gp[1], gp[2], gp[3], gp[4], gp[5], xmm[0], xmm[1], xmm[2], xmm[3], xmm[4], xmm[5], xmm[6],
           xmm[7], stack[0], stack[1], stack[2], stack[3], stack[4], stack[5], stack[6], stack[7], stack[8],
           stack[9], stack[10], stack[11], stack[12], stack[13], stack[14], stack[15], stack[16], stack[17],
           stack[18], stack[19], stack[20], stack[21], stack[22], stack[23]);
}

}  // namespace rymhostile
