import flash.display.Sprite;
import flash.text.TextField;

// 猜大小: guess whether the next card is higher or lower (ace low, king high). A right guess
// extends the streak and scores ten points per card of the streak; an equal card is a draw.
// The best streak ever is kept in a shared object, so it is still there the next time.
class HiLo extends Sprite {
	var saved:flash.net.SharedObject;
	var record = 0;
	var deck:Array<Int> = [];
	var current = -1;
	var history:Array<Int> = [];
	var streak = 0;
	var bestStreak = 0;
	var score = 0;

	var cardLayer:Sprite;
	var stats:TextField;
	var message:TextField;
	var odds:TextField;

	static function main() {
		CardKit.centreStage();
		flash.Lib.current.addChild(new HiLo());
	}

	function new() {
		super();
		CardKit.drawTable(graphics);
		CardKit.drawPanel(graphics, 14, 12, 612, 40);
		var title = CardKit.label("猜大小", 22, 0xffe28a, true);
		title.x = 26;
		title.y = 16;
		addChild(title);
		stats = CardKit.label("", 16, 0xffffff, true);
		stats.x = 140;
		stats.y = 21;
		addChild(stats);
		var now = CardKit.centredLabel("当前的牌", 15, 120, 0xd8f0dc);
		now.x = 150;
		now.y = 72;
		addChild(now);
		var next = CardKit.centredLabel("下一张", 15, 120, 0xd8f0dc);
		next.x = 360;
		next.y = 72;
		addChild(next);
		var past = CardKit.label("出过的牌", 13, 0xd8f0dc);
		past.x = 40;
		past.y = 354;
		addChild(past);
		cardLayer = new Sprite();
		addChild(cardLayer);
		message = CardKit.centredLabel("下一张牌会更大还是更小？", 20, 640, 0xffe28a);
		message.y = 282;
		addChild(message);
		odds = CardKit.centredLabel("", 14, 640, 0xd8f0dc, false);
		odds.y = 312;
		addChild(odds);
		var lower = CardKit.makeButton("小", 110, 44, function() guess(false));
		lower.x = 190;
		lower.y = 395;
		addChild(lower);
		var higher = CardKit.makeButton("大", 110, 44, function() guess(true));
		higher.x = 330;
		higher.y = 395;
		addChild(higher);
		var restart = CardKit.makeButton("重新开始", 110, 38, restartGame, 0xd9694a);
		restart.x = 500;
		restart.y = 398;
		addChild(restart);
		try {
			saved = flash.net.SharedObject.getLocal("hilo");
			if (saved.data.record != null)
				record = saved.data.record;
		} catch (e:Dynamic) {
			saved = null;
		}
		restartGame();
	}

	function keepRecord() {
		if (streak <= record)
			return;
		record = streak;
		if (saved == null)
			return;
		try {
			saved.data.record = record;
			saved.flush();
		} catch (e:Dynamic) {}
	}

	function draw():Int {
		if (deck.length == 0) {
			deck = CardKit.shuffledDeck();
			if (current >= 0)
				deck.remove(current);
		}
		return deck.pop();
	}

	function restartGame() {
		deck = CardKit.shuffledDeck();
		history = [];
		streak = 0;
		bestStreak = 0;
		score = 0;
		current = draw();
		message.text = "下一张牌会更大还是更小？";
		refresh();
	}

	function guess(higher:Bool) {
		var reshuffled = deck.length == 0;
		var next = draw();
		var a = CardKit.rankOf(current);
		var b = CardKit.rankOf(next);
		history.push(current);
		if (history.length > 9)
			history.shift();
		current = next;
		var said = higher ? "大" : "小";
		if (a == b) {
			message.text = "一样大（" + CardKit.rankName(b) + "），这次不算";
		} else if ((b > a) == higher) {
			streak++;
			score += streak * 10;
			if (streak > bestStreak)
				bestStreak = streak;
			keepRecord();
			message.text = "猜对了！是" + said + "，连胜 " + streak + " 次，+" + streak * 10;
		} else {
			message.text = "猜错了！" + CardKit.rankName(b) + " 比 " + CardKit.rankName(a) + (higher ? " 小" : " 大") + "，连胜中断";
			streak = 0;
		}
		if (reshuffled)
			message.text += "（已重新洗牌）";
		refresh();
	}

	function refresh() {
		stats.text = "得分：" + score + "　连胜：" + streak + "　最高连胜：" + bestStreak + "　纪录：" + record + "　剩余：" + deck.length + " 张";
		var r = CardKit.rankOf(current);
		var up = 0;
		var down = 0;
		for (c in deck) {
			var k = CardKit.rankOf(c);
			if (k > r)
				up++;
			else if (k < r)
				down++;
		}
		odds.text = "剩下的牌里：比它大的 " + up + " 张，比它小的 " + down + " 张";
		while (cardLayer.numChildren > 0)
			cardLayer.removeChildAt(0);
		var big = CardKit.makeCard(current, true, 120, 168);
		big.x = 150;
		big.y = 98;
		cardLayer.addChild(big);
		var hidden = CardKit.makeCard(0, false, 120, 168);
		hidden.x = 360;
		hidden.y = 98;
		cardLayer.addChild(hidden);
		for (i in 0...history.length) {
			var small = CardKit.makeCard(history[i], true, 40, 56);
			small.x = 120 + i * 46;
			small.y = 336;
			cardLayer.addChild(small);
		}
	}
}
