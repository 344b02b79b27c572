// For each description below: lays it with "byzel-cli import-ksy", parses the same file with
// the parser the Kaitai Struct compiler makes of it in debug mode, and checks that every field
// that is not a user type has a marker of exactly its bytes, coloured by its depth, and that
// there are no other markers.
//
//   node check-import-ksy.js MODULES_DIR BYZEL_CLI WORK_DIR
"use strict";

const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

const [modulesDir, cli, workDir] = process.argv.slice(2);
const fromModules = (name) => require(path.join(modulesDir, "node_modules", name));
const yaml = fromModules("js-yaml");
const compiler = fromModules("kaitai-struct-compiler");
const KaitaiStream = fromModules("kaitai-struct").KaitaiStream;

function fail(text) {
    console.error("check-import-ksy: " + text);
    process.exit(1);
}

// The standard marker colours as shown, for depth 0, 1, ...
const depthColors = ["#FFFFAC", "#B9B9FF", "#FFB0B0", "#AAFFAA", "#B9B9B9", "#BBFFFF",
                     "#FFB5FF", "#D8D8D8"];

function bytes(...parts) {
    return Buffer.concat(parts.map((p) => (typeof p === "string" ? Buffer.from(p, "latin1")
                                                                 : Buffer.from(p))));
}
function u16le(v) { const b = Buffer.alloc(2); b.writeUInt16LE(v); return b; }
function u16be(v) { const b = Buffer.alloc(2); b.writeUInt16BE(v); return b; }
function u32be(v) { const b = Buffer.alloc(4); b.writeUInt32BE(v); return b; }

const cases = [
    {
        name: "numbers in both byte orders",
        ksy: { meta: { id: "numbers" }, seq: [
            { id: "a", type: "u1" }, { id: "b", type: "u2le" }, { id: "c", type: "u2be" },
            { id: "d", type: "u4le" }, { id: "e", type: "u4be" }, { id: "f", type: "u8le" },
            { id: "g", type: "u8be" }, { id: "h", type: "s1" }, { id: "i", type: "s2le" },
            { id: "j", type: "s4be" }, { id: "k", type: "s8le" }, { id: "l", type: "f4le" },
            { id: "m", type: "f4be" }, { id: "n", type: "f8le" }, { id: "o", type: "f8be" },
            { id: "tail", size: 3 } ] },
        data: Buffer.alloc(80, 7),
    },
    {
        name: "the byte order of meta",
        ksy: { meta: { id: "big", endian: "be" }, seq: [
            { id: "len", type: "u2" }, { id: "count", type: "s4" }, { id: "ratio", type: "f8" },
            { id: "body", size: "len" }, { id: "items", type: "u2", repeat: "expr",
                                          "repeat-expr": "count" } ] },
        data: bytes(u16be(5), u32be(3), Buffer.alloc(8, 1), "hello", Buffer.alloc(6, 2), "xx"),
    },
    {
        name: "nested types and a size from a nested field",
        ksy: { meta: { id: "nested", endian: "le" }, seq: [
            { id: "header", type: "header" },
            { id: "payload", size: "header.sub.len * 2 - 1" },
            { id: "records", type: "record", repeat: "expr", "repeat-expr": "header.count" },
            { id: "rest", "size-eos": true } ],
            types: {
                header: { seq: [ { id: "count", type: "u1" }, { id: "sub", type: "sub" } ],
                          types: { sub: { seq: [ { id: "len", type: "u2" },
                                                 { id: "flag", type: "u1" } ] } } },
                record: { seq: [ { id: "kind", type: "u1" },
                                 { id: "body", size: "_parent.header.sub.flag + kind" },
                                 { id: "deep", type: "deep" } ] },
                deep: { seq: [ { id: "x", type: "u1" }, { id: "y", size: "_root.header.count" } ] },
            } },
        data: bytes([2], u16le(3), [1], "abcde", [2, 9, 9, 9, 1, 1, 1], [0, 7, 2, 2, 2], "end!"),
    },
    {
        name: "sized user types leave what their fields do not cover",
        ksy: { meta: { id: "windows", endian: "le" }, seq: [
            { id: "len", type: "u2" },
            { id: "block", type: "block", size: "len" },
            { id: "inner", type: "inner", size: 4 },
            { id: "last", type: "block", "size-eos": true } ],
            types: {
                block: { seq: [ { id: "a", type: "u1" }, { id: "b", type: "u2" } ] },
                inner: { seq: [ { id: "x", type: "u1" }, { id: "fill", "size-eos": true } ] },
            } },
        data: bytes(u16le(7), "1234567", "ABCD", "tail!tail"),
    },
    {
        name: "contents, str and strz",
        ksy: { meta: { id: "texts", encoding: "ASCII" }, seq: [
            { id: "magic", contents: [0x89, "PNG", 13, 10] },
            { id: "sig", contents: "ok" },
            { id: "fixed", type: "str", size: 4 },
            { id: "padded", type: "strz", size: 6 },
            { id: "cstring", type: "strz" },
            { id: "field", type: "str", terminator: 0x2C },
            { id: "kept", type: "str", terminator: 0x3B, consume: false },
            { id: "semi", size: 1 },
            { id: "empty", type: "strz" } ] },
        data: bytes([0x89], "PNG", [13, 10], "okabcdhi\0\0\0\0hello\0one,two;", [0], "zz"),
    },
    {
        name: "repeat and if",
        ksy: { meta: { id: "repeats", endian: "le" }, seq: [
            { id: "count", type: "u1" },
            { id: "fixed", type: "u2", repeat: "expr", "repeat-expr": 3 },
            { id: "items", type: "item", repeat: "expr", "repeat-expr": "count" },
            { id: "when_one", type: "u2", if: "count == 2" },
            { id: "when_not", type: "u4", if: "count != 2 or false" },
            { id: "flags", type: "u1" },
            { id: "masked", size: 2, if: "(flags & 0x0F) == 5 and not (count > 9)" },
            { id: "none", type: "u1", repeat: "expr", "repeat-expr": "count - 2" } ],
            types: { item: { seq: [ { id: "len", type: "u1" },
                                    { id: "data", size: "len", if: "len > 0" } ] } } },
        data: bytes([2], u16le(1), u16le(2), u16le(3), [0], [3, 1, 2, 3], u16le(9), [0x35],
                     "mm", "rest"),
    },
    {
        name: "stops where the parser stops, at contents that differ",
        stops: true,
        ksy: { meta: { id: "stops", endian: "le" }, seq: [
            { id: "len", type: "u1" }, { id: "body", size: "len" },
            { id: "magic", contents: "PK" }, { id: "after", type: "u2" } ] },
        data: bytes([2], "ab", "ZZ", u16le(7)),
    },
    {
        name: "stops where the parser stops, at a value that fails valid",
        stops: true,
        ksy: { meta: { id: "valid", endian: "be" }, seq: [
            { id: "version", type: "u2", valid: { min: 1, max: 3 } },
            { id: "kind", type: "u1", valid: { "any-of": [4, 5] } },
            { id: "count", type: "u1", valid: 2 }, { id: "after", type: "u2" } ] },
        data: bytes(u16be(2), [5, 3], u16be(1)),
    },
    {
        name: "laid from an offset",
        at: 5,
        ksy: { meta: { id: "offset", endian: "be" }, seq: [
            { id: "len", type: "u1" }, { id: "body", size: "len" },
            { id: "end", type: "u2" } ] },
        data: bytes("junk!", [3], "abc", u16be(1), "zzz"),
    },
];

// Kaitai's JavaScript parsers name fields in lower camel case.
function fieldName(id) {
    return id.replace(/_([a-z0-9])/g, (_, c) => c.toUpperCase());
}

// Every field of a parsed object that is not a user type, as [start, end) in the file with
// its depth, in the order read.
function leaves(object, depth, out) {
    for (const key of Object.keys(object._debug)) {
        const debug = object._debug[key];
        const value = object[key];
        const elements = debug.arr ? debug.arr.map((d, i) => [d, value[i]]) : [[debug, value]];
        for (const [d, v] of elements) {
            if (v && typeof v === "object" && v._debug)
                leaves(v, depth + 1, out);
            else if (d.end > d.start)
                out.push({ start: d.ioOffset + d.start, end: d.ioOffset + d.end, depth, key });
        }
    }
    return out;
}

async function check(c, index) {
    const base = path.join(workDir, "case" + index);
    fs.writeFileSync(base + ".ksy", yaml.dump(c.ksy));
    fs.writeFileSync(base + ".bin", c.data);
    const args = ["import-ksy", base + ".ksy", base + ".bin", "-o", base + ".mkg"];
    if (c.at)
        args.push("--at", String(c.at));
    try {
        execFileSync(cli, args, { stdio: ["ignore", "ignore", "pipe"] });
    } catch (e) {
        fail(c.name + ": import-ksy failed: " + e.stderr);
    }
    const markers = JSON.parse(execFileSync(cli, ["markers", base + ".mkg"])).markers;

    const files = await compiler.compile("javascript", c.ksy, null, true);
    const generatedDir = path.join(modulesDir, "generated");
    fs.mkdirSync(generatedDir, { recursive: true });
    const names = Object.keys(files);
    if (names.length !== 1)
        fail(c.name + ": expected one parser, got " + names.join(", "));
    const parserPath = path.join(generatedDir, "import-" + index + "-" + names[0]);
    fs.writeFileSync(parserPath, files[names[0]]);
    const exported = require(parserPath);
    const Parser = exported[Object.keys(exported)[0]] || exported;
    const io = new KaitaiStream(new Uint8Array(c.data));
    io.seek(c.at || 0);
    const parsed = new Parser(io);
    let stopped = false;
    try {
        parsed._read();
    } catch (e) {
        if (!c.stops)
            throw e;
        stopped = true;
    }
    if (Boolean(c.stops) !== stopped)
        fail(c.name + ": the parser " + (stopped ? "stopped" : "read to the end"));

    const want = leaves(parsed, 0, []);
    // The parser has read the field whose check failed; laying leaves it out.
    if (stopped)
        want.pop();
    const show = (list) => list.map((f) => (f.key || "") + "@" + f.start + ".." + f.end).join(" ");
    const got = markers.map((m) => ({ start: m.start, end: m.end + 1 }));
    if (want.length !== got.length)
        fail(c.name + ": Kaitai reads " + show(want) + "\n  but the markers are " + show(got));
    want.forEach((w, i) => {
        const m = markers[i];
        if (m.start !== w.start || m.end + 1 !== w.end)
            fail(c.name + ": field " + w.key + " is bytes " + w.start + " to " + (w.end - 1) +
                 ", marker " + m.number + " " + m.start + " to " + m.end);
        if (m.color !== depthColors[w.depth % 8])
            fail(c.name + ": field " + w.key + " at depth " + w.depth + " is coloured " +
                 m.color);
    });
    console.log("check-import-ksy: " + c.name + ": " + want.length + " fields");
}

(async () => {
    for (let i = 0; i < cases.length; ++i)
        await check(cases[i], i);
})().catch((e) => fail(String(e && e.stack ? e.stack : e)));
