// The chat view in the benchmark page: mounted on the realtime store, with the frame times and long tasks of
// the page recorded between `start` and `stop`.
import { render } from "solid-js/web";
import { ChatView } from "../../../web/channels/chat/ChatView";
import { I18nProvider } from "../../../web/i18n/I18nProvider";
import { ThemeProvider } from "../../../web/preferences/ThemeProvider";
import { summary } from "../pageStats";
import { connectChat } from "./fakeStores";

let finish: (() => unknown) | null = null;

function record() {
  const frames: number[] = [];
  const tasks: number[] = [];
  let last: number | undefined;
  let running = true;
  const observer = new PerformanceObserver((list) =>
    tasks.push(...list.getEntries().map((entry) => entry.duration)),
  );
  observer.observe({ entryTypes: ["longtask"] });
  const frame = (time: number) => {
    if (last !== undefined) frames.push(time - last);
    last = time;
    if (running) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return () => {
    running = false;
    observer.disconnect();
    return {
      frames: summary(frames),
      longTasks: tasks.length,
      longestTask: Math.max(0, ...tasks),
    };
  };
}

(window as unknown as { chatBench: unknown }).chatBench = {
  mount(socketUrl: string) {
    const chat = connectChat(socketUrl);
    const place = document.createElement("div");
    place.style.cssText =
      "position:fixed;inset:0;display:flex;background:#111;color:#eee";
    document.body.append(place);
    render(
      () => (
        <I18nProvider>
          <ThemeProvider>
            <ChatView />
          </ThemeProvider>
        </I18nProvider>
      ),
      place,
    );
    return new Promise<void>((resolve) => {
      const check = () => (chat.me() ? resolve() : setTimeout(check, 20));
      check();
    });
  },
  /** Whether the row of message `id` is drawn. */
  drawn: (id: string) =>
    document.querySelector(`[data-message-list] [data-message-id="${id}"]`) !==
    null,
  start() {
    finish = record();
  },
  stop: () => finish?.(),
};
