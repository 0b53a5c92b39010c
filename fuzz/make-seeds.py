#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into fuzz/corpus/<target>/ from the baked application folder and
small hand-made cases. Usage: fuzz/make-seeds.py APP_DIR [JPEG_FILE...]. Keeps every seed small."""
import io, json, os, struct, sys, zipfile, zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
app = sys.argv[1]
MAX = 16 * 1024


def put(target, name, data):
    if isinstance(data, str):
        data = data.encode()
    if len(data) > MAX:
        return
    os.makedirs(os.path.join(root, target), exist_ok=True)
    with open(os.path.join(root, target, name), "wb") as f:
        f.write(data)


def png(w, h, alpha=True, colour_type=None):
    ct = colour_type if colour_type is not None else (6 if alpha else 2)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ct]
    raw = b"".join(b"\0" + bytes((x * 31 + y * 17) & 255 for x in range(w * channels)) for y in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, ct, 0, 0, 0))
    if ct == 3:
        out += chunk(b"PLTE", bytes(range(256)) * 3)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def zipped(entries, method=zipfile.ZIP_DEFLATED):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data)
    return buf.getvalue()


def read_zip_entry(path, name):
    with zipfile.ZipFile(path) as z:
        return z.read(name)


levels = sorted(d for d in os.listdir(app) if os.path.isfile(os.path.join(app, d, "work.qdr")))
catalogues = [read_zip_entry(os.path.join(app, d, "work.qdr"), "_g") for d in levels]
atlases = [read_zip_entry(os.path.join(app, d, "work.qdr"), "itemsalt.xml") for d in levels[:3]]

# Catalogues and atlas descriptions as baked, plus the small cases around them.
for i, g in enumerate(catalogues):
    put("catalogue", "level%d.json" % i, g)
put("catalogue", "bom.json", b"\xef\xbb\xbf" + catalogues[0][:400] + b"]}")
put("catalogue", "empty-object.json", "{}")
put("catalogue", "defaults-null.json", '{"defaultc":null,"defaulth":"","game":[{"data":[{"name":"top_cat02_7"}]}]}')
for i, a in enumerate(atlases):
    put("atlas", "level%d.xml" % i, a)
with zipfile.ZipFile(os.path.join(app, "main.dmod")) as dmod:
    for n in ("atlases/bubbleUI.xml", "atlases/index.xml", "atlases/logo.xml", "atlases/cloud.xml"):
        put("atlas", os.path.basename(n), dmod.read(n))
    put("particles", "dressEff1.pex", dmod.read("files/dressEff1.pex"))
    for n in ("files/intros.txt", "files/levels.txt", "files/placement.txt"):
        put("tab_text", os.path.basename(n), b"\0" + dmod.read(n))
        put("reader", os.path.basename(n), b"\0" + dmod.read(n))
    put("png", "dressEff1.png", dmod.read("images/dressEff1.png"))
    put("png", "returnbutton.png", dmod.read("images/returnbutton.png"))
    put("zip", "manifest.zip", zipped([("manifest.json", dmod.read("manifest.json")), ("levels.json", dmod.read("levels.json"))]))
put("atlas", "frames.xml", '<TextureAtlas imagePath="a.png"><SubTexture name="a" x="1" y="2" width="3" height="4" '
    'frameX="-1" frameY="-1" frameWidth="6" frameHeight="7"/><SubTexture name="b" x="1e9" y="-3" width="0" height="nan"/></TextureAtlas>')

# Level bundles: a consistent small one, one whose region leaves its image, and broken catalogues.
small_xml = b'<TextureAtlas imagePath="itemstxt.png"><SubTexture name="hero" x="0" y="0" width="8" height="8"/>' \
            b'<SubTexture name="top_cat02_1" x="8" y="0" width="8" height="8" frameX="-1" frameY="0" frameWidth="9" frameHeight="8"/></TextureAtlas>'
small = [("_g", catalogues[0]), ("itemsalt.xml", small_xml), ("itemstxt.png", png(16, 8))]
put("level_bundle", "small.qdr", zipped(small))
put("level_bundle", "stored.qdr", zipped(small, zipfile.ZIP_STORED))
put("level_bundle", "outside.qdr", zipped([("_g", "{}"), ("itemsalt.xml", small_xml), ("itemstxt.png", png(4, 4))]))
put("level_bundle", "bad-catalogue.qdr", zipped([("_g", "[1,2]"), ("notes.txt", "x")]))
put("level_bundle", "two-atlases.qdr", zipped(small + [("balt.xml", small_xml.replace(b"itemstxt", b"btxt")), ("btxt.png", png(16, 16, False))]))
put("level_bundle", "no-image.qdr", zipped([("aalt.xml", small_xml), ("_g", "{}")]))
put("zip", "small.qdr", zipped(small))
put("zip", "folders.zip", zipped([("a/", b""), ("a/b.txt", "hello"), ("../up.txt", "name only"), ("/abs", "x")]))
put("zip", "empty.zip", zipped([]))

# The GUI package: the baked description (compressed) and its JSON text.
with zipfile.ZipFile(os.path.join(app, "assets", "res.zip")) as res:
    for n in res.namelist():
        if n.endswith(".json"):
            described = res.read(n)
            put("gui_package", "baked.bin", described)
            try:
                put("gui_package", "baked.json", zlib.decompress(described))
            except zlib.error:
                put("gui_package", "baked.json", described)
        if n.endswith(".xml"):
            put("atlas", "gui.xml", res.read(n))

# Build lists, key/value texts, tables, readers.
put("build_list", "list.txt", "assets/res.zip, main.dmod\r#comment\r\r a , ,b \r")
put("build_list", "lf.txt", "one\ntwo,three\n")
put("build_list", "empty.txt", "")
for n in ("deploy.properties",):
    put("properties", "space-" + n, b"\0" + open(os.path.join(app, n), "rb").read())
    put("properties", "equals-" + n, b"\1" + open(os.path.join(app, n), "rb").read())
put("properties", "gbk.txt", b"\x04key \xc4\xe3\xba\xc3\n# c\n=x\nk=v=w\r\n")
put("properties", "broken-utf8.txt", b"\x01a=\xff\xfe\nb=\xe4\xb8\n")
put("tab_text", "quoted.txt", b"\x01Name\t*skip\tValue\r\n\"a\"\t1\t 2.5e3 \r\nb\t\t-0x1\r\nshort\r\n")
put("tab_text", "no-crlf.txt", b"\x02A\tB\nx\ty\n")
put("reader", "utf16.txt", b"\x02" + "line one\r\nline two\n".encode("utf-16le"))
put("reader", "gb.txt", b"\x01\xc4\xe3\xba\xc3\r\n\xc4")

# Feeds and the statistics answer, in the shapes the servers give them.
ad = {"errorCode": 0, "result": [
    {"adtype": "ADMOB", "bannerKey": "ca-app-pub-1", "interstitialKey": "ca-app-pub-2", "bannerPercent": "100",
     "interstitialPercent": "50", "bannerType": "BANNER", "bannerH": "CENTER", "bannerV": "BOTTOM"},
    {"adtype": "BAIDU", "bannerKey": "b1", "interstitialKey": "b2"}]}
put("ad_config", "feed.json", json.dumps(ad))
put("ad_config", "error-text.json", '{"errorCode":"0","result":[1,"x",{"adtype":5}]}')
put("ad_config", "error-float.json", '{"errorCode":1.5e300,"result":{}}')
put("ad_config", "missing.json", '{"errorCode":0}')
put("promotion_feed", "feed.json", json.dumps({"errorCode": 0, "result": "icons.png,http://example.invalid/a,market://details?id=b"}))
put("promotion_feed", "empty-result.json", '{"errorCode":0,"result":""}')
put("promotion_feed", "error.json", '{"errorCode":3,"result":"x"}')
put("promotion_feed", "not-object.json", '[{"errorCode":0}]')
for i, body in enumerate(["1", "0", "-1", " 2 ", "1e400", "abc", "", "0x10", "nan", "1\n"]):
    put("statistics_answer", "answer%d.txt" % i, body)

# Debug link frames: the first byte says where the stream is cut.
def frame(kind, body):
    return struct.pack(">HI", kind, len(body)) + body
utf = lambda s: struct.pack(">H", len(s)) + s.encode()
put("photo_link", "photo.bin", b"\x03" + frame(1, utf("photo")))
put("photo_link", "mixed.bin", b"\x09" + frame(2, b"abc") + frame(1, utf("photo")) + frame(1, utf("other")))
put("photo_link", "short-utf.bin", b"\x01" + frame(1, struct.pack(">H", 9) + b"ph"))
put("photo_link", "huge-length.bin", b"\x02" + struct.pack(">HI", 1, 0xFFFFFFF0) + b"xx")

# Pictures.
put("png", "rgba.png", png(5, 3))
put("png", "rgb.png", png(4, 4, False))
put("png", "grey.png", png(3, 3, colour_type=0))
put("png", "palette.png", png(3, 2, colour_type=3))
put("png", "grey-alpha.png", png(2, 2, colour_type=4))
put("png", "huge-header.png", png(1, 1)[:16] + struct.pack(">II", 100000, 100000) + png(1, 1)[24:])
put("png", "truncated.png", png(8, 8)[:60])
for path in sys.argv[2:]:
    put("jpeg", os.path.basename(path), open(path, "rb").read())

# The application descriptor and local stores.
put("app_descriptor", "application.xml", open(os.path.join(app, "application.xml"), "rb").read())
put("app_descriptor", "xmlns.xml", '<application xmlns="urn:x"><id>a</id><initialWindow><width>-5</width><height>1e99</height></initialWindow></application>')
put("app_descriptor", "empty.xml", "<application/>")
store = {"format": "dressup-store", "version": 1, "values": {"flag": True, "count": 3, "ratio": 0.5, "name": "x",
                                                               "n": {"number": "nan"}, "bad": [1]}}
put("local_store", "store.json", json.dumps(store))
put("local_store", "wrong-format.json", '{"format":"other","values":{}}')
put("local_store", "values-array.json", '{"format":"dressup-store","values":[]}')
put("local_store", "truncated.json", json.dumps(store)[:40])

# Kept as files rather than written here: the WebP pictures of corpus/webp and the WebP atlas of
# corpus/level_bundle/webp-atlas.qdr (written once with libwebp: lossless and lossy, with and without alpha,
# one cut in half), and the hand-made cases of corpus/outfit_code, outfit_json and line_breaking.
