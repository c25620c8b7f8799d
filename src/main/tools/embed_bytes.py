"""Build tool: writes a file's bytes as a C++ array.

embed_bytes.py input output.cpp namespace name
"""
import sys


def main():
    source, target, namespace, name = sys.argv[1:5]
    data = open(source, "rb").read()
    rows = []
    for start in range(0, len(data), 20):
        rows.append("    " + ", ".join(str(b) for b in data[start:start + 20]) + ",")
    text = (
        "#include <cstddef>\n#include <cstdint>\n\n"
        f"namespace {namespace} {{\n\n"
        f"extern const std::uint8_t {name}[];\n"
        f"extern const std::size_t {name}_size;\n"
        f"const std::uint8_t {name}[] = {{\n" + "\n".join(rows) + "\n};\n"
        f"const std::size_t {name}_size = {len(data)};\n\n"
        f"}} // namespace {namespace}\n"
    )
    with open(target, "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
