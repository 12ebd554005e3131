/*
 * Compiles a text description of nodes, meshes, materials and animation sequences into one of two
 * binary layouts. The parser splits the text into words, Parse reads them in order into vectors,
 * and Bytes then writes those vectors out in the layout named by the first word. Order in the
 * description matters: a mesh or box goes to the latest node and a track to the latest sequence.
 * Parent names are looked up when the bytes are written, but a track's node name is looked up
 * while parsing, so that node has to come first.
 */
#include "tools/models/model_writer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/models/material_sections.h"

namespace {

// Line breaks do not end a statement, so the line number is kept just for error messages.
struct Token {
    std::string text;
    int line;
};

// The vertices hold vertexCount times _FloatsPerVertex(type) values. A node that is given no mesh
// is still written with these defaults and zero counts.
struct WriterMesh {
    int kind = 3;
    int type = 1;
    std::vector<float> vertices;  // floats, by the type's layout
    int vertexCount = 0;
    std::vector<int> indices;
};

// The parent is kept by name, and an empty name makes the node a root. The default rows are the
// identity matrix.
struct WriterNode {
    std::string name;
    std::string parent;
    int visible = 1;
    int material = 0;
    float position[3] = {0, 0, 0};
    float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    WriterMesh mesh;
};

// The two vectors grow together, one isCount entry for each data entry, and _Sequences relies on
// that to choose between an integer and a float. A node of -1 marks a track without mask or data.
struct WriterTrack {
    int node = -1;
    int mask = 0;
    std::vector<float> data;  // counts of vertex controllers stored as their value
    std::vector<bool> isCount;
};

struct WriterSequence {
    int index = 0;
    std::vector<WriterTrack> tracks;
};

// Sets how many numbers _Mesh reads for each vertex. Types 4, 5 and 6 take one float more than
// types 1, 2 and 3, and a type not listed takes three.
int _FloatsPerVertex(int type) {
    switch (type) {
    case 1: return 8;
    case 2: return 10;
    case 3: return 22;
    case 4: return 9;
    case 5: return 11;
    case 6: return 23;
    case 7: return 7;
    default: return 3;
    }
}

// Used for one description: construct it, call Parse, and call Bytes after Parse has returned
// true.
class DescriptionParser {
public:
    // A '#' cuts the line even in the middle of a word, so names and file paths cannot contain
    // one, nor any blanks.
    DescriptionParser(const std::string& text, std::string base) : baseFolder(std::move(base)) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::string word;
            while (words >> word) tokens.push_back({word, number});
        }
    }

    // Each handler starts just after its own word and must leave the position on the next
    // statement's word, or that word is misread here.
    bool Parse(std::string* error) {
        if (!_Next(&kind) || (kind != "lod" && kind != "shadow")) return _Fail(error, "the file kind must be lod or shadow");
        std::string word;
        while (_Next(&word)) {
            bool good = true;
            if (word == "node") good = _Node();
            else if (word == "mesh") good = _Mesh();
            else if (word == "box") good = _Box();
            else if (word == "materials") good = _Materials(error);
            else if (word == "sequence") good = _Sequence();
            else if (word == "track") good = _Track();
            else if (word == "sequence_count") good = _Int(&sequenceCount);
            else return _Fail(error, "unknown word " + word);
            // A handler that knows the cause leaves it in message, which takes the place of the
            // general text.
            if (!good) return _Fail(error, message.empty() ? "bad values after " + word : message);
        }
        return true;
    }

    // The else branch can mean shadow because Parse accepts no third kind.
    std::vector<uint8_t> Bytes() const { return kind == "lod" ? _LodBytes() : _ShadowBytes(); }

private:
    std::vector<Token> tokens;
    size_t at = 0;
    std::string baseFolder;
    std::string kind;
    std::string message;
    std::vector<WriterNode> nodes;
    std::vector<std::vector<uint8_t>> materials;
    std::vector<WriterSequence> sequences;
    int sequenceCount = -2;  // -2: count the sequences

    bool _Fail(std::string* error, const std::string& what) {
        if (error) {
            int line = at > 0 && at <= tokens.size() ? tokens[at - 1].line : 0;
            *error = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }
    bool _Next(std::string* out) {
        if (at >= tokens.size()) return false;
        *out = tokens[at++].text;
        return true;
    }
    // Looks without taking the word, so that the end of an optional clause does not swallow the
    // next statement.
    bool _Peek(const char* word) const { return at < tokens.size() && tokens[at].text == word; }
    bool _Float(float* out) {
        std::string word;
        if (!_Next(&word)) return false;
        char* end = nullptr;
        *out = std::strtof(word.c_str(), &end);
        // The whole word has to be a number: "1.5x" fails. _Int applies the same test, so it
        // refuses "3.0".
        return end && *end == '\0';
    }
    bool _Int(int* out) {
        std::string word;
        if (!_Next(&word)) return false;
        char* end = nullptr;
        long value = std::strtol(word.c_str(), &end, 10);
        *out = static_cast<int>(value);
        return end && *end == '\0';
    }
    // With duplicate names the first node wins. No word can be empty, so an empty parent name
    // matches nothing and gives -1.
    int _NodeIndex(const std::string& name) const {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].name == name) return static_cast<int>(i);
        return -1;
    }

    bool _Node() {
        WriterNode node;
        if (!_Next(&node.name)) return false;
        // Clauses may come in any order, and a repeated one overwrites the earlier value. The
        // first word that is no clause ends the node and stays for Parse.
        for (;;) {
            if (_Peek("parent")) {
                ++at;
                if (!_Next(&node.parent)) return false;
            } else if (_Peek("hidden")) {
                ++at;
                node.visible = 0;
            } else if (_Peek("material")) {
                ++at;
                if (!_Int(&node.material)) return false;
            } else if (_Peek("at")) {
                ++at;
                for (float& v : node.position)
                    if (!_Float(&v)) return false;
            } else if (_Peek("rows")) {
                ++at;
                for (float& v : node.rows)
                    if (!_Float(&v)) return false;
            } else {
                break;
            }
        }
        nodes.push_back(node);
        return true;
    }

    // Fills the latest node's mesh in place. A type 1 mesh of 4 vertices needs 4 x 8 = 32 floats
    // before the word "indices".
    bool _Mesh() {
        if (nodes.empty()) return false;
        WriterMesh& mesh = nodes.back().mesh;
        std::string word;
        if (!_Int(&mesh.kind) || !_Int(&mesh.type) || !_Next(&word) || word != "vertices" || !_Int(&mesh.vertexCount))
            return false;
        // Must come before the resize, where a negative count would turn into a huge unsigned
        // size.
        if (mesh.vertexCount < 0) return false;
        mesh.vertices.resize(static_cast<size_t>(mesh.vertexCount) * _FloatsPerVertex(mesh.type));
        for (float& v : mesh.vertices)
            if (!_Float(&v)) return false;
        // Counts single indices, not triangles, so two triangles need 6.
        int count = 0;
        if (!_Next(&word) || word != "indices" || !_Int(&count) || count < 0) return false;
        mesh.indices.resize(static_cast<size_t>(count));
        for (int& i : mesh.indices)
            if (!_Int(&i)) return false;
        return true;
    }

    // Six faces of four vertices each, outward normals, counter-clockwise seen from outside.
    bool _Box() {
        if (nodes.empty()) return false;
        float size[3], centre[3] = {0, 0, 0};
        for (float& v : size)
            if (!_Float(&v)) return false;
        if (_Peek("at")) {
            ++at;
            for (float& v : centre)
                if (!_Float(&v)) return false;
        }
        WriterMesh& mesh = nodes.back().mesh;
        // Drops any earlier mesh of the node and returns to type 1, whose eight floats match the
        // vertex array built below.
        mesh = WriterMesh{};
        // Each row is the normal's axis and then the two axes of the face, in cyclic order so that
        // the second crossed with the third points along the first. Each row appears twice, for
        // the positive and the negative side.
        const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
        for (int face = 0; face < 6; ++face) {
            int n = axes[face][0], u = axes[face][1], w = axes[face][2];
            float sign = face % 2 == 0 ? 1.0f : -1.0f;
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            int first = mesh.vertexCount;
            for (int c = 0; c < 4; ++c) {
                float p[3], normal[3] = {0, 0, 0};
                p[n] = centre[n] + sign * size[n] / 2;
                // Multiplying by sign mirrors the face on the negative side, which keeps its
                // winding counter-clockwise from outside. For a 2 x 2 x 2 box at the origin, the
                // first corner is (1, -1, -1) on face 0 and (-1, 1, -1) on face 1.
                p[u] = centre[u] + corners[c][0] * sign * size[u] / 2;
                p[w] = centre[w] + corners[c][1] * size[w] / 2;
                normal[n] = sign;
                // The last two values map the corners to 0..1 with the second one flipped: corner
                // (-1, -1) gives (0, 1).
                float vertex[8] = {p[0], p[1], p[2], normal[0], normal[1], normal[2], (corners[c][0] + 1) / 2,
                                   (1 - corners[c][1]) / 2};
                mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + 8);
                ++mesh.vertexCount;
            }
            // Two triangles share the diagonal from corner 0 to corner 2. Adding first moves them
            // to this face's own vertices, so face 1 uses 4 to 7, and the box ends with 24
            // vertices and 36 indices.
            for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(first + i);
        }
        return true;
    }

    bool _Materials(std::string* error) {
        std::string file;
        if (!_Next(&file)) return false;
        // A relative path is taken from the base folder, not from the working directory.
        std::string path = baseFolder.empty() || file[0] == '/' ? file : baseFolder + "/" + file;
        // Only these four words end the list. Others such as "mesh", "box" or "track" are read as
        // section names, so a materials list must not stand between a node and its mesh.
        while (at < tokens.size() && tokens[at].text != "node" && tokens[at].text != "sequence" &&
               tokens[at].text != "sequence_count" && tokens[at].text != "materials") {
            std::vector<uint8_t> record;
            std::string why;
            if (!EncodeMaterialSection(path, tokens[at++].text, &record, &why)) {
                message = why;
                (void)error;
                return false;
            }
            materials.push_back(record);
        }
        return true;
    }

    bool _Sequence() {
        WriterSequence sequence;
        if (!_Int(&sequence.index)) return false;
        sequences.push_back(sequence);
        return true;
    }

    // The values that follow depend on the mask, so a wrong mask makes the parser take too many or
    // too few words.
    bool _Track() {
        if (sequences.empty()) return false;
        WriterTrack track;
        std::string node;
        if (!_Next(&node)) return false;
        char* end = nullptr;
        long number = std::strtol(node.c_str(), &end, 10);
        // A word that is wholly a number is used as the index itself, so a node with a numeric
        // name cannot be reached by that name.
        if (end && *end == '\0' && !node.empty()) {
            track.node = static_cast<int>(number);
        } else {
            track.node = _NodeIndex(node);
            if (track.node < 0) {
                message = "no node " + node;
                return false;
            }
        }
        // This track ends after its -1, and _Sequences likewise writes no mask for it.
        if (track.node == -1) {
            sequences.back().tracks.push_back(track);
            return true;
        }
        if (!_Int(&track.mask)) return false;
        auto floats = [&](int count) {
            for (int i = 0; i < count; ++i) {
                float v;
                if (!_Float(&v)) return false;
                track.data.push_back(v);
                track.isCount.push_back(false);
            }
            return true;
        };
        // Reads a count n and then 3 x n x sets floats. The count goes into data as a float and is
        // flagged, so that it is written back as an integer.
        auto positions = [&](int sets) {
            int n = 0;
            if (!_Int(&n) || n < 0) return false;
            track.data.push_back(static_cast<float>(n));
            track.isCount.push_back(true);
            return floats(3 * n * sets);
        };
        // The low two bits choose 40, 30 or 70 floats, where 70 is the sum of the other two. Bits
        // 4 and 8 each add a counted block in that order: mask 5 with n = 2 stores 40 + 1 + 6 = 47
        // entries.
        int low = track.mask & 3;
        if (low == 1 && !floats(40)) return false;
        if (low == 2 && !floats(30)) return false;
        if (low == 3 && !floats(70)) return false;
        if ((track.mask & 4) && !positions(1)) return false;
        if ((track.mask & 8) && !positions(10)) return false;
        sequences.back().tracks.push_back(track);
        return true;
    }

    // ---- Output ----
    static void _U32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static void _I32(std::vector<uint8_t>& out, int v) { _U32(out, static_cast<uint32_t>(v)); }
    // Keeps the low 16 bits, so a link of -1 is stored as FF FF and an index above 65535 would
    // wrap.
    static void _I16(std::vector<uint8_t>& out, int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    static void _F32(std::vector<uint8_t>& out, float f) {
        uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        _U32(out, v);
    }

    // The part before the vertices is 132 bytes: 64 for the name, 8 for visibility and material,
    // 48 for position and rows, 4 for kind and type, and 8 for the two counts. Names are cut at 63
    // characters so that the field ends with a zero.
    void _NodeRecord(std::vector<uint8_t>& out, const WriterNode& node) const {
        for (size_t i = 0; i < 64; ++i) out.push_back(i < node.name.size() && i < 63 ? static_cast<uint8_t>(node.name[i]) : 0);
        _I32(out, node.visible);
        _I32(out, node.material);
        for (float v : node.position) _F32(out, v);
        for (float v : node.rows) _F32(out, v);
        const WriterMesh& mesh = node.mesh;
        _I16(out, mesh.kind);
        _I16(out, mesh.type);
        _I32(out, mesh.vertexCount);
        _I32(out, static_cast<int>(mesh.indices.size()));
        for (float v : mesh.vertices) _F32(out, v);
        for (int i : mesh.indices) _I16(out, i);
    }

    void _Sequences(std::vector<uint8_t>& out) const {
        for (const WriterSequence& sequence : sequences) {
            _I32(out, sequence.index);
            _I32(out, static_cast<int>(sequence.tracks.size()));
            for (const WriterTrack& track : sequence.tracks) {
                _I32(out, track.node);
                if (track.node == -1) continue;
                _I32(out, track.mask);
                for (size_t i = 0; i < track.data.size(); ++i) {
                    if (track.isCount[i]) _I32(out, static_cast<int>(track.data[i]));
                    else _F32(out, track.data[i]);
                }
            }
        }
    }

    // Writes the node count, one link entry for each node, the node records, the materials and
    // then the sequences.
    std::vector<uint8_t> _LodBytes() const {
        std::vector<uint8_t> out;
        int count = static_cast<int>(nodes.size());
        _I32(out, count);
        for (int i = 0; i < count; ++i) {
            // Roots share the parent value -1, so they are chained as siblings like the children
            // of a node.
            int parent = _NodeIndex(nodes[i].parent);
            int next = -1, child = -1;
            // Both searches look at later nodes, so a parent has to be described before its
            // children to get its child link. For a, then b and c under a, the parent, next and
            // child values are -1, -1, 1 for a, then 0, 2, -1 for b and 0, -1, -1 for c.
            for (int j = i + 1; j < count && next < 0; ++j)
                if (_NodeIndex(nodes[j].parent) == parent) next = j;
            for (int j = i + 1; j < count && child < 0; ++j)
                if (_NodeIndex(nodes[j].parent) == i) child = j;
            _I16(out, 0);
            _I16(out, parent);
            _I16(out, next);
            _I16(out, child);
        }
        for (const WriterNode& node : nodes) _NodeRecord(out, node);
        _I32(out, static_cast<int>(materials.size()));
        for (const auto& record : materials) out.insert(out.end(), record.begin(), record.end());
        // A given sequence_count replaces the number written here but not the sequences
        // themselves, which all follow.
        _I32(out, sequenceCount == -2 ? static_cast<int>(sequences.size()) : sequenceCount);
        _Sequences(out);
        return out;
    }

    // This layout has no link entries and no materials, so parents and materials in the
    // description do not reach the file.
    std::vector<uint8_t> _ShadowBytes() const {
        std::vector<uint8_t> out;
        uint32_t header = static_cast<uint32_t>(nodes.size()) & 0xFFFFFFu;
        // The node count fills the low 24 bits and this bit announces a sequence block: three
        // nodes with sequences give 0x1000003. A sequence_count alone is enough to set it.
        if (!sequences.empty() || sequenceCount != -2) header |= 0x1000000u;
        _U32(out, header);
        for (const WriterNode& node : nodes) _NodeRecord(out, node);
        if (header & 0x1000000u) {
            _I32(out, sequenceCount == -2 ? static_cast<int>(sequences.size()) : sequenceCount);
            _Sequences(out);
        }
        return out;
    }
};

}  // namespace

// On failure out keeps its old contents, because it is assigned after the whole description has
// been parsed.
bool BuildModelFile(const std::string& description, const std::string& baseFolder, std::vector<uint8_t>* out,
                    std::string* error) {
    DescriptionParser parser(description, baseFolder);
    if (!parser.Parse(error)) return false;
    *out = parser.Bytes();
    return true;
}

bool WriteModelFile(const std::string& descriptionFile, const std::string& outputFile, std::string* error) {
    std::ifstream in(descriptionFile);
    if (!in) {
        if (error) *error = "cannot read " + descriptionFile;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    size_t slash = descriptionFile.find_last_of('/');
    // Material files are looked up beside the description: "models/a.txt" gives "models", and a
    // bare file name gives the current folder.
    std::string base = slash == std::string::npos ? "." : descriptionFile.substr(0, slash);
    std::vector<uint8_t> bytes;
    if (!BuildModelFile(text.str(), base, &bytes, error)) return false;
    // Opening truncates the file, so it waits until the bytes are built, and a bad description
    // leaves an existing output as it was.
    std::ofstream file(outputFile, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        if (error) *error = "cannot write " + outputFile;
        return false;
    }
    return true;
}
