import { render } from '@solidjs/testing-library';
import { describe, expect, it } from 'vitest';
import { App } from './App';

describe('App', () => {
  it('shows the product name as the page heading', () => {
    const { getByRole } = render(() => <App />);
    expect(getByRole('heading', { level: 1 })).toHaveTextContent(/^Corvane$/);
  });
});
