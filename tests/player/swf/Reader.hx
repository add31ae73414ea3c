import flash.display.Loader;
import flash.display.Sprite;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.events.ProgressEvent;
import flash.events.SecurityErrorEvent;
import flash.net.SharedObject;
import flash.net.URLLoader;
import flash.net.URLLoaderDataFormat;
import flash.net.URLRequest;

// A test movie that tries to read files. Its parameter "urls" holds addresses separated by "|",
// each with the way to read it in front: "u:" a URLLoader, "l:" a Loader. When every read has
// ended (and after each one) it stores, in its saved object "reader" as the field "result", one line per address:
// "<way>:<address> ok" when the read delivered bytes, "<way>:<address> no" when it did not.
class Reader extends Sprite {
	var lines:Array<String> = [];
	var answered = new Map<String, Bool>();
	var left = 0;

	static function main() {
		flash.Lib.current.addChild(new Reader());
	}

	function new() {
		super();
		var given:String = flash.Lib.current.loaderInfo.parameters.urls;
		var asks = given == null ? [] : given.split("|");
		left = asks.length;
		for (ask in asks) {
			var address = ask.substr(2);
			if (StringTools.startsWith(ask, "l:"))
				load(ask, address);
			else
				read(ask, address);
		}
		if (left == 0)
			finish();
	}

	function read(ask:String, address:String) {
		var loader = new URLLoader();
		loader.dataFormat = URLLoaderDataFormat.BINARY;
		loader.addEventListener(Event.COMPLETE, function(_) done(ask, loader.data != null && loader.data.length > 0));
		loader.addEventListener(IOErrorEvent.IO_ERROR, function(_) done(ask, false));
		loader.addEventListener(SecurityErrorEvent.SECURITY_ERROR, function(_) done(ask, false));
		try {
			loader.load(new URLRequest(address));
		} catch (e:Dynamic) {
			done(ask, false);
		}
	}

	// A Loader's movie counts as read once its first bytes or its content arrive.
	function load(ask:String, address:String) {
		var loader = new Loader();
		var info = loader.contentLoaderInfo;
		info.addEventListener(Event.INIT, function(_) done(ask, true));
		info.addEventListener(Event.COMPLETE, function(_) done(ask, true));
		info.addEventListener(ProgressEvent.PROGRESS, function(e:ProgressEvent) if (e.bytesLoaded > 0) done(ask, true));
		info.addEventListener(IOErrorEvent.IO_ERROR, function(_) done(ask, false));
		info.addEventListener(SecurityErrorEvent.SECURITY_ERROR, function(_) done(ask, false));
		try {
			loader.load(new URLRequest(address));
		} catch (e:Dynamic) {
			done(ask, false);
		}
	}

	function done(ask:String, ok:Bool) {
		if (answered.exists(ask))
			return;
		answered.set(ask, true);
		lines.push(ask + (ok ? " ok" : " no"));
		--left;
		finish();
	}

	function finish() {
		var saved = SharedObject.getLocal("reader");
		saved.data.result = lines.join("\n");
		saved.flush();
	}
}
