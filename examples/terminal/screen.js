// The terminal's screen: the door's state, the latest events and a PIN pad.
import { bare, box, COLORS, fill, label, lv, setFont, ui } from "./look.js";

export const SHOWN_EVENTS = 6;

const ICONS = { ok: "\uf00c", no: "\uf00d", home: "\uf015", backspace: "\uf55a" };
const KIND_NAMES = { pin: "PIN", card: "Card", code: "QR code", face: "Face", keypad: "Outdoor keypad" };
const PAD = { place: [832, 200, 392, 452], keys: [..."123456789", ICONS.backspace, "0", ICONS.ok] };
const MAX_PIN_LENGTH = 8;
const VERDICT_MS = 3000;

const timeOfDay = (time) => new Date(time).toTimeString().slice(0, 8);

// Where a finger finds a digit, or "ok".
export function placeOfKey(key) {
    const [x, y, width, height] = PAD.place;
    const index = PAD.keys.indexOf(ICONS[key] ?? key);
    return [x + (((index % 3) + 0.5) * width) / 3, y + ((Math.floor(index / 3) + 0.5) * height) / 4];
}

function pinPad(root, onPin) {
    const dots = label(box(root, [808, 96, 440, 580], COLORS.card), "", 36, ["TOP_MID", 0, 34]);
    const pad = bare(ui.NativeBtnmatrix, root, PAD.place);
    pad.lvBtnmatrixSetMap([0, 3, 6, 9].flatMap((first) => [...PAD.keys.slice(first, first + 3), first < 9 ? "\n" : ""]));
    pad.lvBtnmatrixSetBtnCtrlAll(lv.LV_BTNMATRIX_CTRL_NO_REPEAT);
    pad.lvObjSetStylePadGap(14, 0);
    fill(pad, COLORS.key, 16, lv.LV_PART_ITEMS);
    fill(pad, COLORS.accent, 16, lv.LV_PART_ITEMS | lv.LV_STATE_PRESSED);
    setFont(pad, 36, COLORS.text, lv.LV_PART_ITEMS);

    let pin;
    const setPin = (digits) => {
        pin = digits.slice(0, MAX_PIN_LENGTH);
        dots.lvLabelSetText(pin ? [...pin].fill("\u2022").join(" ") : "Enter PIN");
        setFont(dots, pin ? 36 : 28, pin ? COLORS.text : COLORS.dim);
    };
    pad.addEventCb(() => {
        const key = PAD.keys[pad.lvBtnmatrixGetSelectedBtn()];
        if (key === ICONS.ok && pin) onPin(pin);
        setPin(key === ICONS.ok ? "" : key === ICONS.backspace ? pin.slice(0, -1) : pin + key);
    }, lv.LV_EVENT_VALUE_CHANGED);
    setPin("");
}

export class Screen {
    #verdictUntil = 0;

    constructor(onPin) {
        const root = (this.root = box(null, [0, 0, 1280, 800], COLORS.background, 0));
        ui.NativeDisp.lvScrLoad(root);
        label(root, "Main entrance", 32, ["TOP_LEFT", 36, 32]);
        this.clock = label(root, "", 32, ["TOP_RIGHT", -36, 32], COLORS.dim);

        this.banner = box(root, [32, 96, 752, 156], COLORS.card);
        this.icon = label(this.banner, "", 48, ["LEFT_MID", 44]);
        this.headline = label(this.banner, "", 40, ["LEFT_MID", 136, -18]);
        this.detail = label(this.banner, "", 20, ["LEFT_MID", 138, 28]);

        this.list = box(root, [32, 276, 752, 400], COLORS.card);
        this.list.lvObjSetStylePadAll(20);
        pinPad(root, onPin);

        this.timer = ui.NativeTimer.lvTimerCreate(() => this.#tick(), 250);
        this.#tick();
    }

    showVerdict({ kind, name }) {
        this.#verdictUntil = Date.now() + VERDICT_MS;
        if (name) this.#setBanner(COLORS.open, ICONS.ok, `Welcome, ${name}`, `${KIND_NAMES[kind]} accepted. The door is open.`);
        else this.#setBanner(COLORS.refused, ICONS.no, "Access refused", `${KIND_NAMES[kind]}: not recognised.`);
    }

    showEvents(events) {
        this.list.clean();
        events.forEach(({ time, kind, name }, index) => {
            const row = box(this.list, [0, index * 61, 712, 53], COLORS.key, 12);
            label(box(row, [14, 11, 31, 31], name ? COLORS.open : COLORS.refused), name ? ICONS.ok : ICONS.no, 14, ["CENTER"]);
            label(row, name ?? "Unknown", 22, ["LEFT_MID", 62]);
            label(row, KIND_NAMES[kind], 20, ["LEFT_MID", 320], COLORS.dim);
            label(row, timeOfDay(time), 20, ["RIGHT_MID", -20], COLORS.dim);
        });
    }

    #tick() {
        this.clock.lvLabelSetText(timeOfDay(Date.now()).slice(0, 5));
        if (Date.now() < this.#verdictUntil) return;
        this.#verdictUntil = Infinity;
        this.#setBanner(COLORS.card, ICONS.home, "The door is locked", "Show a card, a code or your face, or enter your PIN.");
    }

    #setBanner(color, icon, headline, detail) {
        this.banner.lvObjSetStyleBgColor(color, 0);
        this.icon.lvLabelSetText(icon);
        this.headline.lvLabelSetText(headline);
        this.detail.lvLabelSetText(detail);
    }
}
