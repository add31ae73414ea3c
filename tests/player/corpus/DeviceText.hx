import flash.display.Sprite;
import flash.text.TextField;
import flash.text.TextFieldAutoSize;
import flash.text.TextFormat;

// Chinese device text as Chinese games draw it (640 x 480, black): one row per face, regular in
// the left column and bold in the right, white, nothing embedded. Rows are 46 px apart from y 12;
// the left column starts at x 20, the right at x 340, each 300 wide. Only Chinese characters are
// drawn, so a row's ink is the Chinese glyphs alone.
class DeviceText extends Sprite {
	public static var FACES = ["_sans", "_serif", "_typewriter", "宋体", "黑体", "微软雅黑", "Arial", "Verdana", "SimSun", "细明体"];

	static function main() {
		flash.Lib.current.addChild(new DeviceText());
	}

	function new() {
		super();
		graphics.beginFill(0x000000);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		for (row in 0...FACES.length) {
			for (column in 0...2) {
				var field = new TextField();
				field.defaultTextFormat = new TextFormat(FACES[row], 24, 0xffffff, column == 1);
				field.embedFonts = false;
				field.selectable = false;
				field.mouseEnabled = false;
				field.x = 20 + column * 320;
				field.y = 12 + row * 46;
				field.width = 300;
				field.height = 40;
				field.text = "汉字显示正常";
				addChild(field);
			}
		}
	}
}
