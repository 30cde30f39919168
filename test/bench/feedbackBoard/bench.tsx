// The page side of the feedback board benchmark: the staff's board with 1,000 reports from a stand-in service,
// and keystrokes in its search field, each timed from its input event to the end of its script, of its work and
// to after the next paint.
import { render } from 'solid-js/web';
import { apiClient } from '../../../web/foundation/api/apiClient';
import { FeedbackBoardPage } from '../../../web/community/feedback/board/FeedbackBoardPage';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { afterPaint, summary, timeKeystrokes, typedAndTakenBack, type KeystrokeSamples } from '../pageStats';

const REPORTS = 1000;
const statuses = ['open', 'planned', 'in_progress', 'testing', 'done', 'wont_do', 'duplicate'];
const priorities = [null, 'critical', 'high', 'normal', 'low'];
const categories = [null, 'voice', 'chat', 'map', 'gps', 'ui'];
const subjects = ['Radio', 'Café menu', 'Harbour map', 'Zoë’s bodycam', 'GPS turn', 'Chat scroll', 'Overlay'];
const authors = ['Ana', 'Bea', 'Cleo', 'Dário', 'Élodie'];

function syntheticReports() {
  const start = Date.parse('2026-12-01T10:00:00.000Z');
  return Array.from({ length: REPORTS }, (_, index) => ({
    id: 'fb-' + index,
    kind: index % 3 ? 'bug' : 'suggestion',
    title: index % 4 ? `${subjects[index % subjects.length]} problem ${index}` : null,
    message: `Report number ${index}: it goes wrong near the harbour.\nSteps follow.`,
    category: categories[index % categories.length],
    priority: priorities[index % priorities.length],
    status: statuses[index % statuses.length],
    createdAt: new Date(start - index * 60_000).toISOString(),
    updatedAt: new Date(start - index * 60_000).toISOString(),
    editedAt: index % 9 ? null : new Date(start).toISOString(),
    authorName: authors[index % authors.length],
    attachments: index % 5 ? [] : [{ id: 'up-' + index }],
    reply: index % 6 ? null : 'Thanks!',
  }));
}

const typed = typedAndTakenBack(['cafe', 'harbour map', 'zoe', 'problem 12', 'élodie', 'radio']);

async function searchKeystrokes(rounds: number) {
  const reports = syntheticReports();
  apiClient.listFeedback = async () => ({ reports });
  const place = document.createElement('div');
  place.style.cssText = 'width: 1240px; height: 780px; overflow: auto';
  document.body.appendChild(place);
  const dispose = render(
    () => (
      <I18nProvider>
        <FeedbackBoardPage />
      </I18nProvider>
    ),
    place,
  );
  for (let tries = 0; tries < 200 && !place.querySelector('[data-card]'); tries++) await afterPaint();
  const cards = place.querySelectorAll('[data-card]').length;
  const input = place.querySelector('input[type="search"]') as HTMLInputElement;
  const samples: KeystrokeSamples = { script: [], work: [], painted: [] };
  for (let round = 0; round < rounds; round++) await timeKeystrokes(input, typed, samples);
  dispose();
  place.remove();
  return {
    cards,
    script: summary(samples.script),
    work: summary(samples.work),
    painted: summary(samples.painted),
  };
}

declare global {
  interface Window {
    boardBench: { search: typeof searchKeystrokes };
  }
}

window.boardBench = { search: searchKeystrokes };
