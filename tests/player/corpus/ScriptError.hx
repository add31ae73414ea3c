import flash.display.Sprite;

// A game whose start-up script fails before it draws anything (a missing object dereferenced), as a
// game does when its host page withholds what it expects: Flash carries on with an empty stage.
class ScriptError extends Sprite {
	static function main() {
		flash.Lib.current.addChild(new ScriptError());
	}

	function new() {
		super();
		var settings:Dynamic = null;
		graphics.beginFill(settings.colour);
		graphics.drawRect(0, 0, 640, 480);
	}
}
