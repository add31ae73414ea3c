#!/usr/bin/env python3
"""Writes the hand-made seeds of every fuzz corpus (fuzz/corpus/<harness>/seed-*).

The minimized inputs that fuzzing adds next to them (named by their hash) are kept as they are;
run this again only to change the seeds. Pictures are drawn with ImageMagick's convert.
"""
import json
import pathlib
import shutil
import struct
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"


def put(harness, name, data):
    folder = CORPUS / harness
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    (folder / ("seed-" + name)).write_bytes(data)


def gbk(text):
    return text.encode("gbk")


def settings():
    put("settings", "shipped", (HERE.parent / "content/box/Config.Dat").read_bytes())
    put("settings", "network-crlf", b"[Main]\r\nSkinName=" + gbk("默认皮肤") + b"\r\nIconState=1\r\n\r\n"
        b"[Network]\r\nDiscoveryUrl = http://127.0.0.1:18090/ \r\nDefaultServerUrl=http://127.0.0.1:18090/web/\r\n"
        b"SwfHostUrl=http://127.0.0.1:18090/swf\r\nCardSiteUrl=http://127.0.0.1:18090/cards/\r\n"
        b"UpdatePublicKey=AAAA\r\n[Catalog]\r\nPassword=" + gbk("密码") + b"\r\n")
    put("settings", "duplicates-lf", b"[network]\nDISCOVERYURL=http://a/\ndiscoveryurl=http://b/\n[Network]\n"
        b"DiscoveryUrl=http://c/\n[MAIN]\nskinname=x\n[Main]\nSkinName=y\n")
    put("settings", "odd-lines", b"no section line\r[Network\rDiscoveryUrl=\r\n\t[Catalog]  \r\r\n"
        b"Password\r\nPassword==x=\x00y\r\n[Main]\nIconState=+12abc")
    put("settings", "huge-line", b"[Main]\r\nSkinName=" + b"\xc5\xc6" * 3000 + b"\r\n[Network]\r\n"
        + b"K" * 5000 + b"=v\r\nDiscoveryUrl=" + b"h" * 2000 + b"\r\n")
    put("settings", "bad-gbk", b"[Main]\r\nSkinName=\x81\r\nIconState=-2147483649\r\n[\xff\xfe]\r\n\xa1=\xfe\xff\x80"
        b"\r\n[Network]\r\nCardSiteUrl=\x81\x30\x81\x30")
    put("settings", "empty", b"")


def skin():
    full = {"BackAlpha": "200", "TopLeft": "7", "TopRight": "7", "TopCeter": "1", "TopHeight": "133",
            "CetLeft": "7", "CetRight": "7", "CetCeter": "1", "CetHeight": "2", "BotLeft": "7",
            "BotRight": "7", "BotCeter": "1", "BotHeight": "27", "CaptionColor": "16777215", "SizeX1": "9",
            "SizeY1": "9", "Cmd.Height": "27", "CmdClose.Width": "44", "Cmd.Top": "1", "Cmd.Left": "-1",
            "Cmd.Width": "31"}
    put("skin_metrics", "full", "[Main]\r\n" + "".join(f"{k}={v}\r\n" for k, v in full.items()))
    odd = {"BackAlpha": "1e309", "TopLeft": "7.5", "TopRight": "-7.5", "TopCeter": "nan", "TopHeight": "inf",
           "CetLeft": "0x10", "CetRight": " 2.5e2 ", "CetCeter": "", "CetHeight": "99999999999",
           "CaptionColor": "-1", "SizeX1": "1,5", "Cmd.Left": "-1e300", "Cmd.Top": "-101", "Cmd.Width": "3" * 120}
    put("skin_metrics", "odd-numbers", "[main]\n" + "".join(f"{k}={v}\n" for k, v in odd.items()))
    put("skin_metrics", "duplicates", b"[Main]\r\nBackAlpha=1\r\nbackalpha=2\r\n[Main]\r\nBackAlpha=3\r\n"
        b"[Other]\r\nTopLeft=5\r\n")
    put("skin_metrics", "gbk-values", b"[Main]\r\nTopLeft=\xa3\xb1\xa3\xb2\r\nCaptionColor=\xff\xff\r\n")


def replies():
    put("discovery_reply", "address", "#sever=#http://127.0.0.1:18090/web/#")
    put("discovery_reply", "in-page", "<html><body>服务器 #sever=#https://[::1]:8443/web/#end</body></html>")
    put("discovery_reply", "offline", "#sever=##")
    put("discovery_reply", "not-http", "#sever=#javascript:alert(1)#")
    put("discovery_reply", "no-host", "#sever=#http://#")
    put("discovery_reply", "too-long", "#sever=#http://127.0.0.1/" + "a" * 2100 + "#")
    put("discovery_reply", "no-end", "x#sever=#http://127.0.0.1:18090/web/")
    put("discovery_reply", "no-marker", "#sever#http://127.0.0.1/")
    put("discovery_reply", "bad-utf8", b"#sever=#http://\xff\xfe\xc0\x80/#")
    put("update_reply", "offer", "Revision=1.0.1#UpdateSteup=TembriskSetup.exe#")
    put("update_reply", "reversed-absolute", "UpdateSteup=https://127.0.0.1/setup.exe#\r\nRevision=2.0#")
    put("update_reply", "same-version", "Revision=1.0.0#UpdateSteup=setup.exe#")
    put("update_reply", "blank-installer", "Revision=1.0.1#UpdateSteup=   #")
    put("update_reply", "no-ends", "<xml>Revision=1.0.2 UpdateSteup=setup.exe")
    put("update_reply", "empty-values", "Revision=#UpdateSteup=#")
    put("update_reply", "bad-utf8", b"Revision=\xff#UpdateSteup=\xc3(#")


def catalog():
    valid = {
        "categories": [{"id": 1, "name": "扑克牌", "picture": "category/1.png"},
                       {"id": 2, "name": "益智", "picture": ""}],
        "tags": [{"id": 1, "name": "单人", "picture": "tag/1.png"}, {"id": 2, "name": "双人", "picture": ""}],
        "games": [
            {"id": 1, "name": "接龙", "category": 1, "tags": [1, 2], "size": "1.2 MB",
             "description": "\"quoted\"\n\ttab \\ back", "introduction": None, "instructions": "鼠标",
             "address": "/swf/solitaire.swf", "picture": "http://127.0.0.1:18090/pic/1.png"},
            {"id": 2, "name": "x\u0001", "category": 2, "tags": [], "size": None, "description": None,
             "introduction": None, "instructions": None, "address": None, "picture": "game/2.png"},
        ],
    }
    put("catalog_source", "valid", json.dumps(valid, ensure_ascii=False, indent=2))
    bad = json.loads(json.dumps(valid))
    bad["games"][0].update({"id": 3, "category": 9, "tags": [1, 1, 7], "address": "swf/x.swf",
                            "picture": "c:/x.png", "extra": True})
    bad["categories"][1] = {"id": 2.5, "name": " ", "picture": "a:b"}
    bad["tags"] = "none"
    put("catalog_source", "problems", json.dumps(bad, ensure_ascii=False))
    put("catalog_source", "numbers", '{"categories":[{"id":1e0,"name":"a","picture":""}],"tags":[],'
        '"games":[{"id":1,"name":"b","category":-0,"tags":[2147483648],"size":null,"description":null,'
        '"introduction":null,"instructions":null,"address":"http://x/","picture":"p"}]}')
    put("catalog_source", "escapes", '{"categories":[{"id":1,"name":"\\ud800\\u0000\\u001f\\/","picture":""}],'
        '"tags":[],"games":[]}')
    put("catalog_source", "syntax-error", '{"categories": [\n{"id": 1,,}\n')
    put("catalog_source", "not-object", "[1, 2, 3]")
    put("catalog_source", "empty", "")


def lnk_string(text, unicode):
    if unicode:
        return struct.pack("<H", len(text)) + text.encode("utf-16-le")
    raw = text.encode("gbk")
    return struct.pack("<H", len(raw)) + raw


def lnk(target=None, network=None, relative=None, icon=None, icon_index=0, unicode=True, idlist=False,
        working=None, arguments=None, name=None, extra=b""):
    flags = 0x80 if unicode else 0
    flags |= 0x1 if idlist else 0
    flags |= 0x2 if (target or network) else 0
    flags |= 0x4 if name is not None else 0
    flags |= 0x8 if relative is not None else 0
    flags |= 0x10 if working is not None else 0
    flags |= 0x20 if arguments is not None else 0
    flags |= 0x40 if icon is not None else 0
    b = struct.pack("<I", 0x4C) + bytes.fromhex("0114020000000000c000000000000046")
    b += struct.pack("<II", flags, 0x20) + b"\0" * 24 + struct.pack("<IiI", 1234, icon_index, 1)
    b += struct.pack("<H", 0) + b"\0" * 10
    if idlist:
        root = struct.pack("<HBB", 0x14, 0x1F, 0x50) + bytes.fromhex("e04fd020ea3a6910a2d808002b30309d")
        items = root + struct.pack("<H", 0)
        b += struct.pack("<H", len(items)) + items
    if target or network:
        header = 0x1C
        body = b""
        volume_at = local_at = network_at = 0
        info_flags = 0
        if target:
            info_flags |= 1
            volume = struct.pack("<IIII", 0x11, 3, 0x12345678, 0x10) + b"\0"
            volume_at = header + len(body)
            body += volume
            local_at = header + len(body)
            body += target.encode("gbk") + b"\0"
        if network:
            info_flags |= 2
            net = network.encode("gbk") + b"\0"
            link = struct.pack("<IIIII", 0x14 + len(net), 0, 0x14, 0, 0) + net
            network_at = header + len(body)
            body += link
        suffix_at = header + len(body)
        body += b"\0"
        info = struct.pack("<IIIIIII", header + len(body), header, info_flags, volume_at, local_at,
                           network_at, suffix_at) + body
        b += info
    for text in (name, relative, working, arguments, icon):
        if text is not None:
            b += lnk_string(text, unicode)
    return b + extra + struct.pack("<I", 0)


def shortcuts():
    put("shortcut", "local-icon", lnk(target="C:\\Games\\Cards\\cards.exe", icon="C:\\Games\\Cards\\cards.ico",
                                      icon_index=2))
    put("shortcut", "local-only", lnk(target="D:\\游戏\\麻将.exe"))
    put("shortcut", "network", lnk(network="\\\\server\\share\\game.exe", icon="%SystemRoot%\\icon.dll",
                                   icon_index=-3))
    put("shortcut", "relative-ansi", lnk(relative="..\\游戏\\game.exe", working="C:\\", arguments="-x",
                                         name="游戏", unicode=False, idlist=True))
    env = struct.pack("<II", 0x314, 0xA0000001) + b"%ProgramFiles%\\g.exe".ljust(260, b"\0") + \
        "%ProgramFiles%\\g.exe".encode("utf-16-le").ljust(520, b"\0")
    put("shortcut", "env-block", lnk(target="C:\\g.exe", extra=env))
    put("shortcut", "header-only", lnk()[:76])
    put("shortcut", "truncated", lnk(target="C:\\Games\\a.exe", icon="C:\\a.ico")[:120])
    # Sizes that promise far more than the file holds: nothing may be set aside for them.
    huge = bytearray(lnk(target="C:\\Games\\a.exe"))
    huge[76:80] = struct.pack("<I", 0xFFFFFFF0)
    put("shortcut", "huge-link-info", bytes(huge))


def pictures():
    convert = shutil.which("convert", path="/usr/bin") or "convert"
    folder = CORPUS / "picture"
    folder.mkdir(parents=True, exist_ok=True)
    for fmt in ["png", "jpg", "gif", "bmp", "ico", "tif", "webp", "tga", "ppm", "pbm", "xpm", "xbm"]:
        subprocess.run([convert, "-size", "8x6", "gradient:red-blue", "-alpha", "set", "-channel", "A",
                        "-evaluate", "set", "60%", f"{fmt.upper()}:{folder / ('seed-' + fmt)}"], check=True)
    put("picture", "svg", '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="12"><rect width="8" '
        'height="6" fill="#c33"/><text x="1" y="11" font-size="6">牌</text></svg>')
    png = (folder / "seed-png").read_bytes()
    put("picture", "png-truncated", png[: len(png) // 2])
    # A header that claims a picture far larger than anything the box should try to hold.
    huge = bytearray(png)
    huge[16:24] = struct.pack(">II", 100000, 100000)
    put("picture", "png-huge", bytes(huge))


def icons():
    # Program files are built in the tests; an icon file and a PNG stream reach the same decoder.
    folder = CORPUS / "pe_icon"
    folder.mkdir(parents=True, exist_ok=True)
    pictures_folder = CORPUS / "picture"
    put("pe_icon", "ico", (pictures_folder / "seed-ico").read_bytes())
    put("pe_icon", "png", (pictures_folder / "seed-png").read_bytes())
    put("pe_icon", "mz", b"MZ" + b"\0" * 58 + struct.pack("<I", 0x40) + b"PE\0\0" + b"\0" * 60)


if __name__ == "__main__":
    settings()
    skin()
    replies()
    catalog()
    shortcuts()
    pictures()
    icons()
