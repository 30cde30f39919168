import { describe, expect, it } from 'vitest';
import { createSendLimiter } from '../chat/sendLimiter';
import { chatSendOf, takeChatSend } from './chatSend';

describe('chatSendOf', () => {
  it.each([
    ['hello', { action: false, content: 'hello' }],
    ['  padded  ', { action: false, content: 'padded' }],
    ['/ME word', { action: true, content: 'word' }],
    ['/me\twaves slowly', { action: true, content: 'waves slowly' }],
    ['/mention', { action: false, content: '/mention' }],
    ['/me', { action: false, content: '/me' }],
    ['', null],
    ['   \n ', null],
  ])('%j', (text, expected) => {
    expect(chatSendOf(text)).toEqual(expected);
  });

  it('cuts to the first 2000 characters before trimming', () => {
    const text = 'a'.repeat(1999) + ' ' + 'b'.repeat(500);
    expect(chatSendOf(text)).toEqual({ action: false, content: 'a'.repeat(1999) });
    expect(chatSendOf('x'.repeat(2500))?.content).toHaveLength(2000);
  });
});

describe('takeChatSend', () => {
  it('refuses a sixth send within five seconds and allows it once the first has aged out', () => {
    let now = 10_000;
    const limiter = createSendLimiter(() => now);
    const results = [0, 1000, 2000, 3000, 4000, 4999].map((at) => {
      now = 10_000 + at;
      return takeChatSend('hi', limiter);
    });
    expect(results.slice(0, 5)).toEqual(Array(5).fill({ action: false, content: 'hi' }));
    expect(results[5]).toBe('slowDown');
    now = 15_000;
    expect(takeChatSend('hi', limiter)).toEqual({ action: false, content: 'hi' });
  });

  it('takes no send for a blank text', () => {
    const limiter = createSendLimiter(() => 0);
    for (let i = 0; i < 10; i++) expect(takeChatSend('  ', limiter)).toBeNull();
    expect(takeChatSend('ok', limiter)).not.toBeNull();
  });
});
